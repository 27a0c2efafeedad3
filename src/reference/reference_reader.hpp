#pragma once
#include <memory>
#include <string>
#include <vector>

#include "io/byte_source.hpp"
#include "session/session.hpp"

namespace genestitch {

struct Gene {
    std::string id;
    std::string sequence;
    bool operator==(const Gene&) const = default;
};

// The genes in the order of each ID's first record.
using ReferenceGenes = std::vector<Gene>;

// Reads and checks the reference file, known by its name in effect, with every warning; stops the
// run on unusable input.
ReferenceGenes read_reference(Session& session, std::unique_ptr<ByteSource> input);

}  // namespace genestitch
