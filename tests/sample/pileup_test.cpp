// The pileup of placed reads: depth, the changes each read shows (elementary ones, and close ones
// together as one complex change), strands, qualities, and mates counted once per fragment.
#include "sample/pileup.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/cigar.hpp"

namespace genestitch {

void PrintTo(const Change& c, std::ostream* out) {
    *out << int(c.kind) << ":" << c.start << "-" << c.end << ":" << c.bases;
}

namespace {

using namespace genestitch::testing;

const std::string kGene = "ACGTACGTTTGGCCAAACGTACGTAC";  // 26 bases

// A read as a table row gives it.
struct Row {
    std::uint32_t start;
    std::string sequence;
    std::vector<CigarUnit> cigar;
    std::uint32_t fragment;
    bool reverse = false;
    std::vector<std::uint8_t> qualities = {};
};

PlacedRead placed(const Row& row) {
    PlacedRead read;
    read.start = row.start;
    read.sequence = row.sequence;
    read.cigar = row.cigar;
    read.fragment = row.fragment;
    read.reverse = row.reverse;
    read.qualities = row.qualities;
    return read;
}

TEST(Pileup, ChangesOfOneRead) {
    const struct {
        const char* what;
        Row read;
        std::vector<Change> changes;
    } cases[] = {
        {"none", {0, "ACGTACGT", {M(8)}, 1}, {}},
        {"a substitution", {2, "GTTCGT", {M(6)}, 1}, {{ChangeKind::substitution, 4, 5, "T"}}},
        {"an N is no change", {2, "GTNCGT", {M(6)}, 1}, {}},
        {"a deletion", {0, "ACGTGT", {M(4), D(2), M(2)}, 1}, {{ChangeKind::deletion, 4, 6, ""}}},
        {"an insertion",
         {0, "ACGTGGACGT", {M(4), I(2), M(4)}, 1},
         {{ChangeKind::insertion, 4, 4, "GG"}}},
        {"soft-clipped bases are no change", {0, "TTTTACGT", {S(4), M(4)}, 1}, {}},
        // gene ACGTACGTTT at 0; the read changes bases 4 and 6: three bases apart, one complex
        {"two close substitutions",
         {0, "ACGTTCATTT", {M(10)}, 1},
         {{ChangeKind::substitution, 4, 5, "T"},
          {ChangeKind::substitution, 6, 7, "A"},
          {ChangeKind::complex, 4, 7, "TCA"}}},
        {"a substitution beside a deletion",
         {0, "ACGTTTTT", {M(5), D(2), M(3)}, 1},
         {{ChangeKind::substitution, 4, 5, "T"},
          {ChangeKind::deletion, 5, 7, ""},
          {ChangeKind::complex, 4, 7, "T"}}},
        {"two substitutions far apart",
         {0, "ACGTTCGTTTGGCA", {M(14)}, 1},
         {{ChangeKind::substitution, 4, 5, "T"}, {ChangeKind::substitution, 13, 14, "A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Change> changes;
        std::vector<double> qualities;
        std::vector<ReadEvent> events;
        changes_of(placed(c.read), kGene, changes, qualities, events);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(qualities.size(), changes.size());
    }
}

TEST(Pileup, DepthStrandsQualitiesAndFragments) {
    PileupBuilder builder({kGene});
    // Fragment 1: two mates overlapping on bases 4-7, both with the substitution at 6.
    const Row reads[] = {
        {0, "ACGTACTT", {M(8)}, 1, false, {30, 30, 30, 30, 30, 30, 20, 30}},
        {4, "ACTTTTGG", {M(8)}, 1, true, {30, 30, 10, 30, 30, 30, 30, 30}},
        // Fragment 2: one read with the reference at 6, no qualities.
        {2, "GTACGT", {M(6)}, 2},
        // Fragment 3: a deletion of bases 6-7 (gene bases 6-7 "GT").
        {3, "TACTT", {M(3), D(2), M(2)}, 3},
    };
    for (const Row& r : reads) builder.add(placed(r));
    const std::vector<GenePileup> pileups = builder.finish();
    ASSERT_EQ(pileups.size(), 1u);
    const GenePileup& p = pileups[0];
    ASSERT_EQ(p.positions.size(), kGene.size());
    // Base 6: all four reads span it (the deletion too); three fragments.
    EXPECT_EQ(p.positions[6].depth, 4u);
    EXPECT_EQ(p.positions[6].fragments, 3u);
    EXPECT_EQ(p.positions[6].forward, 3u);
    EXPECT_EQ(p.positions[6].reference.reads, 1u);
    // Base 5 (A): both mates show the reference there: one fragment.
    EXPECT_EQ(p.positions[5].reference.reads, 4u);
    EXPECT_EQ(p.positions[5].reference.fragments, 3u);
    EXPECT_EQ(p.positions[0].depth, 1u);
    EXPECT_EQ(p.positions[20].depth, 0u);
    // Base 6's base qualities: 20 and 10 of the mates, one read without; the deletion reads none.
    QualityBins at_6;
    at_6.reads[2] = 1;
    at_6.reads[4] = 1;
    at_6.unknown = 1;
    EXPECT_EQ(p.positions[6].qualities.reads, at_6.reads);
    EXPECT_EQ(p.positions[6].qualities.unknown, at_6.unknown);
    EXPECT_EQ(p.positions[5].qualities.reads[30 / kQualityBinWidth], 2u);
    ASSERT_EQ(p.changes.size(), 2u);
    const auto& [substitution, s] = p.changes[0];
    EXPECT_EQ(substitution, (Change{ChangeKind::substitution, 6, 7, "T"}));
    EXPECT_EQ(s.reads, 2u);
    EXPECT_EQ(s.fragments, 1u);
    EXPECT_EQ(s.forward, 1u);
    EXPECT_EQ(s.reverse, 1u);
    EXPECT_DOUBLE_EQ(s.mean_quality(), 15.0);
    const auto& [deletion, d] = p.changes[1];
    EXPECT_EQ(deletion, (Change{ChangeKind::deletion, 6, 8, ""}));
    EXPECT_EQ(d.reads, 1u);
    EXPECT_EQ(d.with_quality, 0u);
}

}  // namespace
}  // namespace genestitch
