// `--read-length auto` on whole runs: one read length for the files of a sample, the longest that
// still confirms every pair of slices that twice the slice length confirms in any of them.
#include <gtest/gtest.h>

#include "report/html_report.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// A 180-nt gene (slices of 18, or seven of 21 and one of 33). R1: reads of 100 and 99 nt along it
// and its flanks, every 3 nt. R2, trimmed harder: 60 and 40 nt, every nt; only its 60-nt reads
// hold the last two slices of 21 and 33.
void write_mates(const TempFolder& folder) {
    SampleData data(52);
    const std::string gene = data.gene(10);
    const std::string source = data.letters(100) + gene + data.letters(100);
    std::string r1, r2;
    for (std::size_t at = 0; at + 100 <= source.size(); at += 3)
        r1 += fastq_record("@f" + std::to_string(at) + "/1", source.substr(at, at % 2 ? 100 : 99));
    for (std::size_t at = 0; at + 60 <= source.size(); ++at)
        r2 += fastq_record("@f" + std::to_string(at) + "/2", source.substr(at, at % 4 ? 60 : 40));
    folder.write("genes.fa", ">g\n" + gene + "\n");
    folder.write("s_R1.fq", r1);
    folder.write("s_R2.fq", r2);
}

TEST(ReadLengthAuto, OneLengthForTheMatesThatLosesNoPair) {
    TempFolder automatic, fixed, longer;
    for (const TempFolder* folder : {&automatic, &fixed, &longer}) write_mates(*folder);
    RunOptions options;
    options.read_length = {ReadLengthAnswer::Kind::automatic, 0};
    const RunResult run = run_tool(automatic, {"", "", ""}, options);
    ASSERT_EQ(run.status, kRunDone) << run.console;

    // R1 alone would keep its pairs at 99 nt; R2's need its 60-nt reads, in both passes.
    const std::string report = automatic.read(std::string(kReportName));
    EXPECT_EQ(occurrences(report,
                          "<tr><th>读长</th><td class=\"n\">60</td><td>--read-length auto：样品s（"
                          "s_R1.fq + s_R2.fq）"),
              4u)
        << report;
    // The sample's files are both read before either is analysed.
    EXPECT_LT(run.console.find("在s_R2.fq中搜索到clean reads"),
              run.console.find("请注意，clean reads长度不一致"));

    // As answering 60 for every file gives; a longer answer loses the gene in R2.
    options.read_length = {ReadLengthAnswer::Kind::given, 60};
    ASSERT_EQ(run_tool(fixed, {"", "", ""}, options).status, kRunDone);
    options.read_length = {ReadLengthAnswer::Kind::given, 99};
    ASSERT_EQ(run_tool(longer, {"", "", ""}, options).status, kRunDone);
    const std::string all = automatic.read(std::string(kAllResultsName));
    for (const char* record : {">g_s_R1.fq_无突变1_", ">g_s_R2.fq_无突变1_",
                               ">g_s_R1.fq_无突变(验证)1_", ">g_s_R2.fq_无突变(验证)1_"})
        EXPECT_TRUE(contains(all, record)) << record;
    EXPECT_EQ(all, fixed.read(std::string(kAllResultsName)));
    EXPECT_EQ(automatic.read(std::string(kReliableResultsName)),
              fixed.read(std::string(kReliableResultsName)));
    EXPECT_FALSE(contains(longer.read(std::string(kAllResultsName)), ">g_s_R2.fq_无突变1_"));
}

}  // namespace
}  // namespace genestitch
