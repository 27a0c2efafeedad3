#pragma once
#include <string>
#include <vector>

#include "run/files.hpp"
#include "run/session.hpp"

namespace genestitch {

struct Gene {
    std::string id;
    std::string sequence;
};

// `cankaojiyin`: the genes in the order of each ID's first record.
using ReferenceGenes = std::vector<Gene>;

// Reads and checks the reference file, with every warning; stops the run on unusable input.
ReferenceGenes read_reference(Session& session, const std::string& name_in_effect, InputFile file);

// Characters the marker and candidate notation reserve; genes whose ID holds one are skipped.
bool has_reserved_character(std::string_view gene_id);

}  // namespace genestitch
