// Whole runs of a gene whose reads carry many substitutions: beyond twelve selected mutations
// only the twelve with the most reads are combined.
#include <gtest/gtest.h>

#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

struct Mutation {
    int slice;
    std::string text;
    int reads;
};

struct CapRun {
    std::string console;
    std::string first_pass_log;
    std::vector<Mutation> mutations;
};

// Gene "g" of 42 slices, covered everywhere, and per support one substituted slice (3, 6, 9, ...)
// carried by that many reads, the reads of each in turn.
CapRun run_with_supports(const std::vector<int>& supports) {
    SampleData data(31);
    const std::string gene = data.gene(42);
    const std::string flank = data.letters(150);
    std::vector<std::string> reads = data.tiled_reads(gene, 150, 3);
    CapRun out;
    for (std::size_t j = 0; j < supports.size(); ++j) {
        // Every third slice is changed, so two changed slices have two unchanged ones between
        // them. Thirteen supports reach slice 3 + 3 x 12 = 39 of 42.
        const int slice = 3 + 3 * static_cast<int>(j);
        const std::string text = data.letters(18);
        std::string mutant = flank + gene + flank;
        mutant.replace(150 + 18 * static_cast<std::size_t>(slice - 1), 18, text);
        // Read i starts 3i letters before the slice ahead of the changed one. For slice 3 with 14
        // reads the starts run from 150 + 18 = 168 down to 168 - 39 = 129, inside the left flank;
        // without the flank the offset would wrap below zero. The changed slice begins 18 to 57
        // letters into these reads, so each holds it whole.
        for (int i = 0; i < supports[j]; ++i)
            reads.push_back(mutant.substr(
                150 + 18 * static_cast<std::size_t>(slice - 2) - 3 * static_cast<std::size_t>(i),
                150));
        out.mutations.push_back({slice, text, supports[j]});
    }
    TempFolder folder;
    folder.write("genes.fa", ">g\n" + gene + "\n");
    folder.write("r.fq", fastq_of(reads, "r"));
    out.console = run_tool(folder, {"", ""}).console;
    const std::string log = folder.read("00_日志.txt");
    // If the heading is absent, find gives npos and the whole log is kept.
    out.first_pass_log = log.substr(0, log.find(" 第一阶段拼接的所有结果："));
    return out;
}

std::string display(const Mutation& m) {
    const std::string key = "g<" + std::to_string(m.slice) + "-" + std::to_string(m.slice);
    return "'" + key + "@" + m.text + "为" + std::to_string(m.reads) + "条'";
}

// The count 13 is part of the text, so it fits only runs with thirteen supports. The console puts
// a space before the list that follows, the log does not.
constexpr const char* kCutMessage =
    "g突变位置共13个，超过12个，只对reads数最多的12个进行组合拼接，以下不参与拼接：";

TEST(CombinationCap, ThirteenMutationsLoseTheLeastSupported) {
    const CapRun run = run_with_supports({9, 15, 4, 14, 13, 12, 11, 10, 8, 7, 6, 5, 3});
    const std::string removed = "[" + display(run.mutations.back()) + "]";
    EXPECT_TRUE(contains(run.console, std::string(kCutMessage) + " " + removed + "\n"));
    EXPECT_TRUE(
        contains(run.first_pass_log, std::string(kStamp) + " " + kCutMessage + removed + "\n"));
    // The cut comes after the listing of the positions and before the first attempt.
    EXPECT_LT(run.first_pass_log.find("g存在以下可能突变位置"),
              run.first_pass_log.find(kCutMessage));
    EXPECT_LT(run.first_pass_log.find(kCutMessage),
              run.first_pass_log.find(" 参考以下突变位置进行序列拼接："));
    // Each attempt is one non-empty choice from the twelve kept mutations: 2^12 - 1 = 4095. A
    // thirteenth would give 8191.
    EXPECT_EQ(attempts_in(run.first_pass_log), 4095u);
    EXPECT_FALSE(contains(run.first_pass_log, "g<" + std::to_string(run.mutations.back().slice) +
                                                  ":"));  // never combined
}

TEST(CombinationCap, TieAtTheCutKeepsTheEarlierEntry) {
    // Slices 36 and 39 both have 3 reads, and only one of them fits into the twelve; the entry
    // listed first stays.
    const CapRun run = run_with_supports({14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 3});
    const Mutation& later = run.mutations[12];
    EXPECT_TRUE(contains(run.console, std::string(kCutMessage) + " [" + display(later) + "]\n"));
    EXPECT_TRUE(contains(run.first_pass_log, "g<" + std::to_string(run.mutations[11].slice) + "-" +
                                                 std::to_string(run.mutations[11].slice) + ":"));
    EXPECT_EQ(attempts_in(run.first_pass_log), 4095u);
}

TEST(CombinationCap, TwelveMutationsAreAllCombined) {
    // Twelve is the limit itself, so nothing is cut and no message appears.
    const CapRun run = run_with_supports({14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3});
    EXPECT_FALSE(contains(run.console, "超过12个"));
    EXPECT_EQ(attempts_in(run.first_pass_log), 4095u);
}

}  // namespace
}  // namespace genestitch
