/*
 * Checks how gene_verdict turns a track's linked reads, its assembled flag and its mutation
 * evidence into one form and two lists of real mutations. track_with fills just those inputs, and
 * a table pairs each track with the expected form and list sizes. Which mutations the lists hold
 * is not compared.
 */
#include "evidence/gene_verdict.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

GeneTrack track_with(std::size_t linked_reads, bool assembled,
                     const std::vector<MutationEvidence>& evidence) {
    GeneTrack track;
    track.linked_reads = linked_reads;
    track.assembled = assembled;
    for (const MutationEvidence& e : evidence) {
        ReportedMutation mutation;
        mutation.evidence = e;
        track.mutations.push_back(mutation);
    }
    return track;
}

// The form in a word, and the real mutations on each side of the major fraction.
TEST(GeneVerdict, FormAndRealMutations) {
    // Mutant reads, then reference reads: 96 of 100 and 12 of 100 fall on either side of the major
    // fraction, while 2 of 402 counts as an error and lands in neither list.
    const MutationEvidence major{96, 4}, minor{12, 88}, error{2, 400};
    const struct {
        const char* name;
        GeneTrack track;
        GeneForm form;
        std::size_t majors, minors;
    } cases[] = {
        {"plain", track_with(100, true, {}), GeneForm::wild_type, 0, 0},
        {"errors left out", track_with(100, true, {error, minor}), GeneForm::wild_type, 0, 1},
        {"major form", track_with(100, true, {minor, major}), GeneForm::mutant, 1, 1},
        // A major change says mutant even where the reference was not assembled.
        {"major, unassembled", track_with(100, false, {major}), GeneForm::mutant, 1, 0},
        {"unassembled", track_with(100, false, {minor}), GeneForm::not_assembled, 0, 1},
        {"no reads", track_with(0, false, {}), GeneForm::no_reads, 0, 0},
    };
    for (const auto& c : cases) {
        const GeneVerdict verdict = gene_verdict(c.track);
        EXPECT_EQ(verdict.form, c.form) << c.name;
        EXPECT_EQ(verdict.major.size(), c.majors) << c.name;
        EXPECT_EQ(verdict.minor.size(), c.minors) << c.name;
    }
}

}  // namespace
}  // namespace genestitch
