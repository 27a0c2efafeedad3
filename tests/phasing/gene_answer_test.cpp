// The answer's molecules as sequences: the gene with their changes, N where too few reads read it.
#include "phasing/gene_answer.hpp"

#include <gtest/gtest.h>

#include "method/parameters.hpp"

namespace genestitch {
namespace {

// A gene of ten bases whose bases 2 and 8 are read too thinly; calls 0-2 are a substitution at 4,
// a deletion of base 6 and an insertion before base 5; change 3 replaces the first two bases.
struct SmallGene {
    GenePileup pileup;
    GeneAlleles alleles;
    SmallGene() {
        const std::uint32_t depths[] = {5, 5, 2, 5, 5, 5, 5, 5, 0, 5};
        for (const std::uint32_t d : depths) {
            PositionCounts& p = pileup.positions.emplace_back();
            p.depth = p.fragments = d;
        }
        alleles.gene = "ACGTACGTAC";
        alleles.pileup = &pileup;
        for (const Change& c :
             {Change{ChangeKind::substitution, 4, 5, "T"}, Change{ChangeKind::deletion, 6, 7, ""},
              Change{ChangeKind::insertion, 5, 5, "GG"}}) {
            AlleleCall call;
            call.change = c;
            call.depth = 5 + static_cast<std::uint32_t>(alleles.calls.size());
            alleles.calls.push_back(call);
        }
        alleles.changed_ends = {{ChangeKind::complex, 0, 2, "TTT"}};
    }
};

TEST(GeneAnswer, MoleculesAreTheGeneWithTheirChangesAndNWhereThin) {
    static_assert(kAnswerLeastDepth == 3, "the table's depths straddle it");
    const SmallGene small;
    const struct {
        std::vector<std::uint32_t> changes;
        const char* sequence;
    } cases[] = {
        {{}, "ACNTACGTNC"},    {{0}, "ACNTTCGTNC"},  {{1}, "ACNTACTNC"},
        {{2}, "ACNTAGGCGTNC"}, {{3}, "TTTNTACGTNC"}, {{3, 0, 2, 1}, "TTTNTTGGCTNC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(molecule_sequence(small.alleles, c.changes), c.sequence) << c.changes.size();
}

TEST(GeneAnswer, WhatThePhasingGivesAndWhatItCannot) {
    SmallGene small;
    // No real change: the gene, its depth its thinnest base given.
    GeneAnswer answer = answer_of(small.alleles, nullptr, 7);
    EXPECT_EQ(answer.gene, 7u);
    ASSERT_EQ(answer.status, AnswerStatus::given);
    ASSERT_EQ(answer.molecules.size(), 1u);
    EXPECT_EQ(answer.molecules[0].share, 1);
    EXPECT_EQ(answer.molecules[0].depth, 5u);
    EXPECT_DOUBLE_EQ(answer.covered, 0.8);

    // Phased: each molecule with its changes in gene order and its least read change's depth.
    GenePhasing phasing;
    phasing.molecules = {{{2, 0}, 0.6, 0, 0, MoleculeBasis::phased},
                         {{}, 0.4, 0, 0, MoleculeBasis::phased}};
    answer = answer_of(small.alleles, &phasing, 0);
    ASSERT_EQ(answer.molecules.size(), 2u);
    EXPECT_EQ(answer.molecules[0].changes, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(answer.molecules[0].depth, 5u);
    EXPECT_EQ(answer.molecules[0].sequence, "ACNTTGGCGTNC");
    EXPECT_EQ(answer.molecules[0].basis, AnswerBasis::phased);
    // The wild type's depth: where the reads tell it from the others, the phased places.
    EXPECT_EQ(answer.molecules[1].depth, 5u);
    phasing.changes = {{2, 3, 4, 7, true}};
    EXPECT_EQ(answer_of(small.alleles, &phasing, 0).molecules[1].depth, 7u);

    // Where the fragments cannot tell, no molecule; where no base is read, no answer.
    phasing.status = PhaseStatus::ambiguous;
    answer = answer_of(small.alleles, &phasing, 0);
    EXPECT_EQ(answer.status, AnswerStatus::ambiguous);
    EXPECT_TRUE(answer.molecules.empty());
    for (PositionCounts& p : small.pileup.positions) p.depth = 2;
    EXPECT_EQ(answer_of(small.alleles, nullptr, 0).status, AnswerStatus::unread);
}

}  // namespace
}  // namespace genestitch
