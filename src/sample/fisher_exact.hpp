#pragma once
#include <cstdint>

namespace genestitch {

// A 2x2 table of counts: row one `a b`, row two `c d`.
struct TwoByTwo {
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
};

// Fisher's exact test, two-sided: the chance, given the table's margins, of a table no likelier
// than this one (likelihoods within 1e-7 of the table's own count as equal, as R's fisher.test
// has it). From log-factorials, so exact for counts into the millions; the terms are summed
// outwards from the mode and stop once negligible.
double fisher_exact_two_sided(const TwoByTwo& table);

}  // namespace genestitch
