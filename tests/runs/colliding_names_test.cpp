// Gene "g" read from "1_r.fq" and gene "g_1" read from "r.fq" give the same record names and the
// same extraction file name; neither may lose the other's data.
#include <gtest/gtest.h>

#include "app/discovery.hpp"
#include "reads/extraction_files.hpp"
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

const std::string& kG1 = kNinetyLetterGene;
const std::string kG2 =
    "ATGCCCGGGAAATTTCCCGGGTTTAAACCCGGGAAATTTGGGCCCAAATTTGGGCCCTTTAAAGGGCCCAAATTTCCCGGGAAATTTTGA";

// An NCBI CDS header as the gene ID, and genes that differ only in the case of their letters
// (TP53, Tp53 in a human-mouse panel): every gene gets a file of its own, on every system.
TEST(CollidingNames, LongHeadersAndCaseTwinsEachKeepTheirReads) {
    TempFolder folder;
    const std::string ncbi =
        "lcl|NC_000932.1_cds_NP_051039.1_1 [gene=rps4] [locus_tag=ArthCp011] "
        "[db_xref=GeneID:844797] [protein=ribosomal protein S4] [protein_id=NP_051039.1] "
        "[location=complement(18067..18672)] [gbkey=CDS] [note=a long header of its own]";
    ASSERT_GT(ncbi.size(), 215u);
    folder.write("ref.fa", ">" + ncbi + "\n" + kG1 + "\n>TP53\n" + kG2 + "\n>Tp53\n" + kG2 + "\n");
    folder.write("r.fq", fastq_record("@a", kG1.substr(0, 60)) +
                             fastq_record("@b", kG2.substr(0, 60)) + std::string(1000, '\n'));
    const RunResult run = run_tool(folder, {"T"});
    EXPECT_EQ(run.status, 0) << run.console;
    const std::string long_name = extraction_file_stem(ncbi, "r.fq") + "_（clean_reads_提取）.txt";
    EXPECT_LE(long_name.size(), 240u);
    EXPECT_EQ(folder.read(long_name), ">" + ncbi + "<@ar.fq\n" + kG1.substr(0, 60) + "\n");
    EXPECT_EQ(folder.read("00_TP53_r.fq_（clean_reads_提取）.txt"),
              ">TP53<@br.fq\n" + kG2.substr(0, 60) + "\n");
    EXPECT_EQ(folder.read("00_Tp53_r.fq~2_（clean_reads_提取）.txt"),
              ">Tp53<@br.fq\n" + kG2.substr(0, 60) + "\n");
    const std::string merged = folder.read("00_clean_reads_合并（20250314090503）.txt");
    EXPECT_TRUE(contains(merged, ">TP53<@br.fq_2\n"));
    EXPECT_TRUE(contains(merged, ">Tp53<@br.fq_3\n"));
}

}  // namespace
}  // namespace genestitch
