/*
 * Gives hand-made candidate lists to select_mutations and checks the chosen table, the log and the
 * console text. Each candidate is a key and a text joined by @, repeated once per supporting read,
 * so the counts decide what is chosen. The side lists and the middle list follow different rules
 * and are tested apart, then together.
 */
#include "mutations/selection.hpp"

#include <gtest/gtest.h>

#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Keeps the order of the pairs, with equal candidates together: X twice and Y once gives X, X, Y.
std::vector<std::string> repeated(std::initializer_list<std::pair<std::string, int>> counts) {
    std::vector<std::string> out;
    for (const auto& [candidate, n] : counts)
        for (int i = 0; i < n; ++i) out.push_back(candidate);
    return out;
}

struct Selected {
    std::vector<std::pair<std::string, std::string>> table;
    std::vector<std::string> log;  // without timestamps
    std::string console;
};

Selected select(const CandidateLists& lists) {
    StepHarness h;
    const MutationTable table = select_mutations(h.session(), "g", lists).table;
    Selected out;
    // Copied into a vector, so the comparisons also check the order in which the table is walked.
    for (const auto& entry : table) out.table.push_back(entry);
    for (const std::string& line : h.log_lines())
        out.log.push_back(line.substr(std::string(kStamp).size()));
    out.console = h.console();
    return out;
}

using Table = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

TEST(Selection, SideBelowThreeFallsBackOnlyWithSixOpenReads) {
    CandidateLists lists;
    // Four reads in all, but no candidate reaches three. With 5 open reads the six backup reads
    // are ignored; with 6 they give B.
    lists.left.primary = repeated({{"g<1-1@X", 2}, {"g<1-1@Y", 2}});
    lists.left.backup = repeated({{"g<1-1@B", 6}});
    lists.left.open_reads = 5;
    EXPECT_TRUE(select(lists).table.empty());
    lists.left.open_reads = 6;
    EXPECT_EQ(select(lists).table, (Table{{"g<1-1", "B"}}));
}

TEST(Selection, SideMaximumRules) {
    CandidateLists lists;
    lists.left.primary = repeated({{"g<1-1@X", 4}, {"g<1-1@Y", 3}});
    Selected out = select(lists);
    EXPECT_EQ(out.table, (Table{{"g<1-1", "X"}}));
    EXPECT_EQ(out.log,
              (Lines{" 请注意['g<1-1@X为4条', 'g<1-1@Y为3条']",
                     " 警告！以下为序列数小于5的突变位置：['g<1-1@X为4条', 'g<1-1@Y为3条']"}));
    EXPECT_EQ(out.console,
              "请注意 ['g<1-1@X为4条', 'g<1-1@Y为3条']\n"
              "警告！以下为序列数小于5的突变位置： ['g<1-1@X为4条', 'g<1-1@Y为3条']\n");

    // In this tie of 3 to 3 the later candidate, Y, is chosen; in the middle list's tie below it
    // is the earlier one.
    lists.left.primary = repeated({{"g<1-1@X", 3}, {"g<1-1@Y", 3}});
    EXPECT_EQ(select(lists).table, (Table{{"g<1-1", "Y"}}));

    // Different keys still compete, since a side gives one entry. With 7 reads for the winner
    // there is no warning about counts below 5, although Y has 3.
    lists.left.primary = repeated({{"g<1-1@X", 7}, {"g<1-2@Y", 3}});
    out = select(lists);
    EXPECT_EQ(out.table, (Table{{"g<1-1", "X"}}));
    EXPECT_EQ(out.log, (Lines{" 请注意['g<1-1@X为7条', 'g<1-2@Y为3条']"}));

    // The left side now has too few reads and gives nothing, which does not hold back the right
    // side.
    lists.left.primary = repeated({{"g<1-1@X", 2}});
    lists.right.primary = repeated({{"g<9-9@Z", 9}});
    out = select(lists);
    EXPECT_EQ(out.table, (Table{{"g<9-9", "Z"}}));
    EXPECT_TRUE(out.log.empty());  // no position listing without a middle candidate
}

TEST(Selection, MiddleTallyWarningsListingAndDuplicates) {
    CandidateLists lists;
    lists.middle = repeated({{"g<4-4@X", 7}, {"g<9-9@Y", 3}});
    Selected out = select(lists);
    EXPECT_EQ(out.table, (Table{{"g<4-4", "X"}, {"g<9-9", "Y"}}));
    EXPECT_EQ(out.log, (Lines{" 警告！以下为序列数小于5的突变位置：['g<9-9@Y为3条']",
                              " g存在以下可能突变位置：['g<4-4@X为7条', 'g<9-9@Y为3条']"}));

    // Three texts share one key, so only one can enter the table, and an extra log line names all
    // the rivals.
    lists.middle = repeated({{"g<4-4@X", 4}, {"g<4-4@Y", 5}, {"g<4-4@Z", 5}});
    out = select(lists);
    EXPECT_EQ(out.table, (Table{{"g<4-4", "Y"}}));
    EXPECT_EQ(out.log,
              (Lines{" 警告！以下为序列数小于5的突变位置：['g<4-4@X为4条']",
                     " g存在以下可能突变位置：['g<4-4@X为4条', 'g<4-4@Y为5条', 'g<4-4@Z为5条']",
                     "g 请注意['g<4-4@X为4条', 'g<4-4@Y为5条', 'g<4-4@Z为5条']"}));
    EXPECT_TRUE(
        contains(out.console, "\n请注意 ['g<4-4@X为4条', 'g<4-4@Y为5条', 'g<4-4@Z为5条']\n"));
}

TEST(Selection, PositionListingByFirstSliceNumberAndTableOrder) {
    CandidateLists lists;
    lists.left.primary = repeated({{"g<1-2@L", 5}});
    lists.right.primary = repeated({{"g<12-14@R", 5}});
    lists.middle = repeated({{"g<5-5@M", 6}, {"g<7-6@I", 3}, {"g<7-6@J", 4}, {"g<3-3@K", 2}});
    const Selected out = select(lists);
    ASSERT_GE(out.log.size(), 2u);
    EXPECT_EQ(out.log[out.log.size() - 2],
              " g存在以下可能突变位置：['g<1-2@L为5条', 'g<5-5@M为6条', 'g<7-6@I为3条', "
              "'g<7-6@J为4条', 'g<12-14@R为5条']");
    // The listing goes by number, 5 before 12, while the table goes by key as text, where g<12-14
    // comes before g<5-5.
    EXPECT_EQ(out.table, (Table{{"g<1-2", "L"}, {"g<12-14", "R"}, {"g<5-5", "M"}, {"g<7-6", "J"}}));
}

}  // namespace
}  // namespace genestitch
