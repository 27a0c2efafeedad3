// Gene "g" read from "1_r.fq" and gene "g_1" read from "r.fq" give the same record names and the
// same extraction file name; neither may lose the other's data.
#include <gtest/gtest.h>

#include "app/discovery.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(CollidingNames, RecordsAndExtractionFilesKeepBothGenes) {
    SampleData data(77);
    const std::string g = data.gene(6);
    const std::string g1 = data.gene(6);
    const auto reads_g = data.tiled_reads(g, 100, 4);
    const auto reads_g1 = data.tiled_reads(g1, 100, 4);
    TempFolder folder;
    folder.write("genes.fa", ">g\n" + g + "\n>g_1\n" + g1 + "\n");
    folder.write("1_r.fq", fastq_of(reads_g, "a"));
    folder.write("r.fq", fastq_of(reads_g1, "b"));
    const RunResult run = run_tool(folder, {"", ""});

    const std::string name = ">g_1_r.fq_无突变1_";
    EXPECT_EQ(count_of(run.console, name), 4u);  // two genes, nucleotide and protein, first pass
    for (const std::string& file :
         {std::string(kAllResultsName), std::string(kReliableResultsName)}) {
        const std::string text = folder.read(file);
        EXPECT_TRUE(contains(text, "\n" + g + "\n")) << file;
        EXPECT_TRUE(contains(text, "\n" + g1 + "\n")) << file;
    }

    const std::string first = folder.read("00_g_1_r.fq_（clean_reads_提取）.txt");
    const std::string second = folder.read("00_g_1_r.fq~2_（clean_reads_提取）.txt");
    EXPECT_TRUE(first.starts_with(">g<@a"));
    EXPECT_TRUE(second.starts_with(">g_1<@b"));
    const std::string merged = folder.read("00_clean_reads_合并（20250314090503）.txt");
    const std::size_t headers = count_of(first, ">") + count_of(second, ">");
    EXPECT_EQ(count_of(merged, ">"), headers);
    EXPECT_TRUE(contains(merged, "_" + std::to_string(headers) + "\n"));
    EXPECT_FALSE(contains(merged, "_" + std::to_string(headers + 1) + "\n"));
    // Numbering runs on from the first file into the second.
    const std::string next = " 1:N:0r.fq_" + std::to_string(count_of(first, ">") + 1) + "\n";
    const std::size_t at = merged.find(next);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(merged.substr(merged.rfind('\n', at) + 1, 7), ">g_1<@b");
}

}  // namespace
}  // namespace genestitch
