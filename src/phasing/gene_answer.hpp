#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "phasing/gene_phasing.hpp"
#include "sample/allele_calls.hpp"

// The answer for one sample's gene: the molecules it holds, each as a sequence with its share,
// made from the phasing of its real changes; bases too thinly read to say are N. Where the
// fragments cannot tell the molecules, no sequence is made up.

namespace genestitch {

// Why a molecule of the answer is taken to be there.
enum class AnswerBasis : std::uint8_t {
    no_change,   // the reads show no real change: the gene as it is
    phased,      // fragments tie its changes' places together
    arithmetic,  // no fragment ties its places: its share from the changes' own
};

struct AnswerMolecule {
    std::vector<std::uint32_t> changes;  // places in GeneAlleles::calls, in gene order
    double share = 1;
    AnswerBasis basis = AnswerBasis::no_change;
    // The gene with the changes; every base copied from the gene that fewer than
    // kAnswerLeastDepth reads span is N.
    std::string sequence;
    // Reads at its least read change; for the wild type at the least read of the gene's phased
    // places, or where it has none at the least read base it gives.
    std::uint32_t depth = 0;
};

enum class AnswerStatus : std::uint8_t {
    given,      // the molecules are given
    unread,     // no base of the gene read often enough to say
    unlinked,   // the fragments tie none of the changes that vary to the others
    ambiguous,  // fragments tie the places but do not tell which changes go together
    faulty,     // the phasing found its input unfit
};

struct GeneAnswer {
    std::size_t gene = 0;  // place in the alleles it was made from
    AnswerStatus status = AnswerStatus::given;
    std::vector<AnswerMolecule> molecules;  // given only: by share, greatest first
    double covered = 0;                     // the share of the gene's bases given, not N
};

// The answer for a sample's gene from its alleles and, where it has real changes, their phasing.
GeneAnswer answer_of(const GeneAlleles& gene, const GenePhasing* phasing, std::size_t index);

// The answer of every sample's gene that reads reach, in the order of `alleles`.
std::vector<GeneAnswer> answers_of(
    const std::vector<GeneAlleles>& alleles,
    const std::vector<std::pair<std::size_t, GenePhasing>>& phasings);

// The gene with `changes` (places in `gene.calls`, in gene order, none overlapping): what a
// molecule carrying them reads as, N where the gene's own bases are too thinly read.
std::string molecule_sequence(const GeneAlleles& gene, const std::vector<std::uint32_t>& changes);

}  // namespace genestitch
