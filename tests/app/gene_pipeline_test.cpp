// Genes analysed (and reads matched) side by side give, byte for byte, what one gene after another
// gives: the console, every file, and where a write fails halfway, the same end.
#include "app/gene_pipeline.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#endif

#include <algorithm>
#include <random>

#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Genes of different sizes, each with a mutant of a few substitutions and an insertion, read at
// different depths, so that the genes' analyses take different times and say different amounts.
void write_random_set(const TempFolder& folder, unsigned seed, int genes) {
    // The seed and the gene count alone fix the whole set, so calling this again with the same
    // arguments in a new folder gives the same input. Comparing runs depends on that.
    SampleData data(seed);
    std::mt19937 rng(seed);
    std::string reference;
    std::vector<std::string> reads;
    for (int g = 0; g < genes; ++g) {
        const std::string gene = data.gene(6 + static_cast<int>(rng() % 10));
        reference += ">G" + std::to_string(g) + "\n" + gene + "\n";
        std::string mutant = gene;
        // The bound is drawn anew at each check. m = 0 always passes and m = 4 never does, so a
        // mutant gets one to four substitutions, and one of them may write the letter that was
        // already there.
        for (int m = 0; m < 1 + static_cast<int>(rng() % 4); ++m)
            mutant[3 + rng() % (mutant.size() - 6)] = "ACGT"[rng() % 4];
        // The insertion point lies between 18 and size - 19, which leaves at least 18 letters of
        // the gene on either side. The gene must be longer than 36 letters for the modulus to
        // hold.
        if (rng() % 2) mutant.insert(18 + rng() % (mutant.size() - 36), "GGC");
        // Drawn once per gene, from 2 to 7, so a gene and its mutant are tiled with the same step
        // while other genes may get another.
        const std::size_t step = 2 + rng() % 6;
        for (const std::string& source : {gene, mutant})
            for (const std::string& r : data.tiled_reads(source, 100, step)) reads.push_back(r);
    }
    folder.write("genes.fa", reference);
    folder.write("reads.fq", fastq_of(reads, "r"));
}

struct Outcome {
    std::string console;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
};

// The report names the folder, which differs between runs.
Outcome outcome_of(const TempFolder& folder, const RunResult& run) {
    Outcome outcome{run.console, {}};
    const std::string path = utf8_of(folder.path());
    for (const std::string& name : folder.names()) {
        std::string bytes = folder.read_bytes(name);
        // The search goes on from the start of the text just put in, so the replacement must never
        // contain the path, or the loop would not end.
        for (std::size_t at = 0; (at = bytes.find(path, at)) != std::string::npos;)
            bytes.replace(at, path.size(), "FOLDER");
        outcome.files.emplace_back(name, std::move(bytes));
    }
    return outcome;
}

// Files are paired by position, so both folders must be listed in the same order. The size check
// comes first because the loop indexes both lists by the length of one.
void expect_same(const Outcome& side_by_side, const Outcome& one_after_another) {
    EXPECT_EQ(side_by_side.console, one_after_another.console);
    ASSERT_EQ(side_by_side.files.size(), one_after_another.files.size());
    for (std::size_t f = 0; f < side_by_side.files.size(); ++f) {
        EXPECT_EQ(side_by_side.files[f].first, one_after_another.files[f].first);
        const std::string& a = side_by_side.files[f].second;
        const std::string& b = one_after_another.files[f].second;
        // With both ends given, the search stops at the end of the shorter text: "ab" against
        // "abc" reports byte 2.
        const auto first_difference = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        EXPECT_TRUE(a == b) << side_by_side.files[f].first << " differs from byte "
                            << first_difference.first - a.begin();
    }
}

TEST(GenePipeline, SideBySideGivesWhatOneAfterAnotherGives) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::optional<Outcome> first;
        // Genes at once, and threads (--threads: with more than one, the reads matched on
        // threads of their own too).
        for (const auto& [at_once, threads] : {std::pair{1u, 0u}, {2u, 0u}, {5u, 3u}, {1u, 8u}}) {
            TempFolder folder;
            write_random_set(folder, seed, 7);
            const RunResult run = run_tool(folder, {"", "", "", ""},
                                           {.strands = Strands::forward,
                                            .genes_at_once = at_once,
                                            .read_length = {},
                                            .genetic_code = {},
                                            .threads = threads});
            ASSERT_TRUE(contains(run.console, "所有程序运行完毕")) << run.console;
            const Outcome outcome = outcome_of(folder, run);
            if (!first)
                first = outcome;
            else
                expect_same(outcome, *first);
        }
        EXPECT_GT(attempts_in(first->console), 0u);
    }
}

#ifndef _WIN32
// The n-th writing of the reliable-results file meets a full disk, halfway through the genes.
class FullAtReliableWrite : public SortedWorkspace {
  public:
    FullAtReliableWrite(const std::filesystem::path& dir, int at) : SortedWorkspace(dir), at_(at) {}
    OutputFile create_afresh(std::string_view name) const override {
        OutputFile file = SortedWorkspace::create_afresh(name);
        if (name != std::string(kReliableResultsName) + ".tmp" || ++writes_ != at_) return file;
        file.close();
        return OutputFile::adopt(::open("/dev/full", O_WRONLY | O_CLOEXEC), std::string(name));
    }

  private:
    int at_;
    mutable int writes_ = 0;
};

TEST(GenePipeline, AFailureHalfwayEndsTheRunWhereOneAfterAnotherEndsIt) {
    std::optional<Outcome> first;
    for (const unsigned at_once : {1u, 3u}) {
        TempFolder folder;
        write_random_set(folder, 7, 8);
        ScriptedConsole console({"", "", "", ""});
        FullAtReliableWrite files(folder.path(), 6);
        FixedClock clock;
        std::ostream nowhere(nullptr);
        const int status = run_genestitch(console, files, clock, nowhere, false,
                                          {.strands = Strands::forward,
                                           .genes_at_once = at_once,
                                           .read_length = {},
                                           .genetic_code = {}});
        EXPECT_NE(status, 0);
        ASSERT_TRUE(contains(console.output(), "发生了一个错误: ")) << console.output();
        const Outcome outcome = outcome_of(folder, {console.output(), 0, status});
        if (!first)
            first = outcome;
        else
            expect_same(outcome, *first);
    }
}
#endif

}  // namespace
}  // namespace genestitch
