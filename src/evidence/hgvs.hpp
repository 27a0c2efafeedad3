#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "reference/genetic_codes.hpp"

// Changes of a coding sequence written as biologists write them (HGVS, on the CDS from c.1):
// c.247A>G, c.181_198delinsTTT, c.300_301insGGC, c.12dup; and what they do to the protein,
// p.(Lys83Arg), p.(Gln100*), p.(Arg97Profs*23), p.(Met1?).

namespace genestitch {

// The bases [begin, end) of the CDS (0-based) replaced by `inserted`; begin == end inserts.
struct CdsChange {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string inserted;
};

enum class ProteinEffect {
    none,
    synonymous,
    missense,
    stop_gained,
    stop_lost,
    start_lost,
    frameshift,
    inframe_deletion,
    inframe_insertion,
    inframe_delins,
};

struct ChangeNotation {
    std::string dna;      // "c.247A>G"
    std::string protein;  // "p.(Lys83Arg)"
    ProteinEffect effect = ProteinEffect::none;
};

// Insertions and deletions in repeats move to their 3′-most place; an insertion that repeats the
// bases before it is a dup. A change that reaches c.1 is written as the delins from c.1 on.
// Both proteins are read with `code`, the run's genetic code.
ChangeNotation describe_change(std::string_view cds, const CdsChange& change,
                               const GeneticCode& code = {});

// "错义 missense" and the like: the Chinese term with the English one behind it.
std::string_view effect_label(ProteinEffect effect);

}  // namespace genestitch
