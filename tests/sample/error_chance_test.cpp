// The chance that a read shows a change by error: phred's, the floor under it, indels by the run
// they lie in, and what errors a pileup change needs.
#include "sample/error_chance.hpp"

#include <gtest/gtest.h>

#include <random>

#include "method/parameters.hpp"

namespace genestitch {

void PrintTo(const ChangeParts& p, std::ostream* out) {
    *out << p.substituted << " substituted, " << p.indel_bases << " indel bases in a run of "
         << p.run;
}

namespace {

TEST(ErrorChance, OfABase) {
    const struct {
        double quality, phred, taken;
    } cases[] = {
        {0, 1, 1},
        {-3, 1, 1},
        {10, 0.1, 0.1},
        {20, 0.01, 0.01},
        {30, 0.001, kLeastBaseErrorChance},
        {40, 1e-4, kLeastBaseErrorChance},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(phred_error_chance(c.quality), c.phred, 1e-12 * c.phred) << c.quality;
        EXPECT_NEAR(base_error_chance(c.quality), c.taken, 1e-12 * c.taken) << c.quality;
    }
    EXPECT_FALSE(is_counted_base(kMinBaseQuality - 1));
    EXPECT_TRUE(is_counted_base(kMinBaseQuality));
}

TEST(ErrorChance, IndelsGrowWithTheirRunAndShrinkWithTheirLength) {
    EXPECT_DOUBLE_EQ(indel_error_chance(1, 1), kIndelErrorOutsideRuns);
    EXPECT_DOUBLE_EQ(indel_error_chance(0, 0), kIndelErrorOutsideRuns);  // taken as 1 and 1
    EXPECT_DOUBLE_EQ(indel_error_chance(1, 3), kIndelErrorOutsideRuns * kIndelErrorPerFurtherBase *
                                                   kIndelErrorPerFurtherBase);
    double before = 0;
    for (std::uint32_t run = 1; run <= 40; ++run) {
        const double chance = indel_error_chance(run, 1);
        EXPECT_GE(chance, before) << run;
        EXPECT_LE(chance, kMostIndelErrorChance) << run;
        before = chance;
    }
    EXPECT_DOUBLE_EQ(indel_error_chance(40, 1), kMostIndelErrorChance);
}

TEST(ErrorChance, HomopolymerRuns) {
    //                        0123456789012345
    const std::string gene = "ACGTTTTGCAAAAAAC";
    const struct {
        const char* what;
        bool deletion;
        std::uint32_t start;
        char inserted;
        std::uint32_t run;
    } cases[] = {
        {"a deletion at a run's start", true, 3, 0, 4},
        {"a deletion inside a run", true, 5, 0, 4},
        {"a deletion of a base alone", true, 1, 0, 1},
        {"a deletion at the gene's end", true, 15, 0, 1},
        {"a deletion past the gene", true, 16, 0, 1},
        {"an insertion before a run, of its base", false, 10, 'A', 6},
        {"an insertion after a run, of its base", false, 16 - 1, 'A', 6},
        {"an insertion inside a run", false, 12, 'A', 6},
        {"an insertion of another base", false, 12, 'G', 1},
        {"an insertion at the gene's start", false, 0, 'A', 1},
        {"an insertion at the gene's end", false, 16, 'C', 1},
        {"an insertion past the gene", false, 99, 'C', 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.deletion ? homopolymer_run_of_deletion(gene, c.start)
                             : homopolymer_run_of_insertion(gene, c.start, c.inserted),
                  c.run)
            << c.what;
}

TEST(ErrorChance, PartsOfAChange) {
    //                        0123456789012345
    const std::string gene = "ACGTTTTGCAAAAAAC";
    const struct {
        const char* what;
        Change change;
        ChangeParts parts;
    } cases[] = {
        {"a substitution", {ChangeKind::substitution, 1, 2, "A"}, {1, 0, 1}},
        {"a deletion in a run", {ChangeKind::deletion, 4, 6, ""}, {0, 2, 4}},
        {"an insertion lengthening a run", {ChangeKind::insertion, 9, 9, "AA"}, {0, 2, 6}},
        {"an insertion of other bases", {ChangeKind::insertion, 2, 2, "CC"}, {0, 2, 1}},
        // GCA read as CCT, its middle base the gene's own.
        {"two bases changed around one kept", {ChangeKind::complex, 7, 10, "CCT"}, {2, 0, 1}},
        // ACG read as T: a substitution and a deletion of two, wherever they are put.
        {"a substitution beside a deletion", {ChangeKind::complex, 0, 3, "T"}, {1, 2, 1}},
        // GCAAAAAA read as GCTTAAAAAA: TT inserted before the run of A, which is no run of T.
        {"an insertion before a run", {ChangeKind::complex, 7, 15, "GCTTAAAAAA"}, {0, 2, 1}},
        // GCAAAAAA read as CCAAAAAAA: G read as C, and the run of six A one longer.
        {"a substitution and a longer run", {ChangeKind::complex, 7, 15, "CCAAAAAAA"}, {1, 1, 6}},
        // TTTTG read as TTTG: one T fewer, in the run of four.
        {"a deletion in a complex change", {ChangeKind::complex, 3, 8, "TTTG"}, {0, 1, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(parts_of(c.change, gene), c.parts) << c.what;
}

TEST(ErrorChance, OfAChange) {
    const double q30 = kLeastBaseErrorChance / 3;
    EXPECT_DOUBLE_EQ(change_error_chance({1, 0, 1}, 30), q30);
    EXPECT_DOUBLE_EQ(change_error_chance({1, 0, 1}, 20), 0.01 / 3);
    EXPECT_DOUBLE_EQ(change_error_chance({0, 1, 1}, 30), kIndelErrorOutsideRuns);
    EXPECT_DOUBLE_EQ(change_error_chance({0, 1, 1}, 2), kIndelErrorOutsideRuns);  // no base read
    EXPECT_DOUBLE_EQ(change_error_chance({2, 1, 5}, 30), q30 * q30 * indel_error_chance(5, 1));
    EXPECT_EQ(change_error_chance({}, 30), 1);
    // 36 bases replaced: far beyond anything errors in one read do, yet not zero.
    const double replaced = change_error_chance({36, 0, 1}, 30);
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, 1e-99);
}

TEST(ErrorChance, GroupsOfAPlaceLeaveOutLowQualities) {
    const QualityCount place[] = {{7, 3}, {19, 2}, {20, 5}, {30, 0}, {38, 150}};
    const std::vector<ChanceGroup> groups = error_chance_groups({1, 0, 1}, place);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_DOUBLE_EQ(groups[0].chance, 0.01 / 3);
    EXPECT_EQ(groups[0].reads, 5u);
    EXPECT_DOUBLE_EQ(groups[1].chance, kLeastBaseErrorChance / 3);
    EXPECT_EQ(groups[1].reads, 150u);
}

}  // namespace
}  // namespace genestitch
