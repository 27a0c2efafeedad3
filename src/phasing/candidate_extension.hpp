#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "phasing/phasing_input.hpp"
#include "phasing/phasing_settings.hpp"
#include "phasing/share_estimate.hpp"

// How the candidates of a block go on at a new place, from the fragments covering it. Fragments
// that cover the same joined places beside it split the candidates into classes by their alleles
// there, and tell how often each class takes each allele at the new place; all fragments covering
// it tell the same of all candidates together. An allele a class's fragments show too seldom for
// a molecule of the seen share, even at the upper bound of its count, is ruled out for its
// candidates. The candidates still open to either allele must be told apart by the classes that
// would show a molecule of the seen share kPhaseLinkFragments times, their indicator rows of full
// rank over them; or the fragments cannot say which goes with which.

namespace genestitch {

// A candidate of the block with the new place: a present one and the allele it takes there.
struct Extension {
    std::size_t parent = 0;
    std::uint8_t allele = 0;
    double start = 0;  // its share to start EM from: the parent's, split as its class shows
};

// `covering`: the groups covering the place, observations numbering the block's places;
// `joined`: per place, whether it is joined. Nothing where the fragments cannot tell which
// candidates take which allele.
std::optional<std::vector<Extension>> extensions_at(
    std::uint32_t place, const std::vector<const FragmentGroup*>& covering,
    const std::vector<bool>& joined, const std::vector<Alleles>& candidates,
    const std::vector<double>& shares, const PhasingSettings& settings);

}  // namespace genestitch
