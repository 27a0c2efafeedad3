// Changes whose length does not keep the reading frame: never assembled, never printed or logged,
// but judged like every selected mutation and shown in the report, the table and the VCF.
#include <gtest/gtest.h>

#include "report/html_report.hpp"
#include "report/mutation_summary.hpp"
#include "report/variant_file.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// A gene of ten slices read at 100 nt every 4 nt, and as many reads of the gene with one base
// deleted inside slice 6 (c.100del); a few carry a 2-nt insertion (too few to count).
// A coding sequence of 180 nt with no stop but its last codon, so that a frameshift shows in the
// protein.
std::string open_reading_frame(SampleData& data) {
    std::string gene = "ATG";
    while (gene.size() < 177) {
        const std::string codon = data.letters(3);
        if (codon != "TAA" && codon != "TAG" && codon != "TGA" && codon != "ATG") gene += codon;
    }
    return gene + "TAA";
}

// Returns the gene.
std::string write_set(const TempFolder& folder) {
    SampleData data(5);
    const std::string gene = open_reading_frame(data);
    std::string deleted = gene;
    deleted.erase(99, 1);
    std::string inserted = gene;
    inserted.insert(104, "GA");
    const auto wild = data.tiled_reads(gene, 100, 4);
    const auto mutant = data.tiled_reads(deleted, 100, 4);
    const auto rare = data.tiled_reads(inserted, 100, 40);
    folder.write("ref.fa", ">g\n" + gene + "\n");
    folder.write("r.fq", fastq_of(wild, "w") + fastq_of(mutant, "m") + fastq_of(rare, "x"));
    return gene;
}

TEST(Frameshifts, AreReportedButChangeNothingThatIsPrintedOrAssembled) {
    TempFolder folder;
    const std::string gene = write_set(folder);
    const RunResult shifted = run_tool(folder, {"", "", ""});
    ASSERT_EQ(shifted.status, 0) << shifted.console;

    // Nothing printed, logged or recorded of it: the console and log hold no gap text of it.
    EXPECT_FALSE(contains(shifted.console, "移码"));
    EXPECT_FALSE(contains(folder.read("00_日志.txt"), "移码"));
    EXPECT_FALSE(contains(folder.read(std::string(kAllResultsName)), "有突变"));

    // The table is the pileup's: the deletion once, real, with what the slices wrote of it; the
    // rare two-base insertion (3 of 53 reads) too, since no sequencing error inserts given bases
    // that often.
    const std::string table = folder.read(std::string(kMutationSummaryName));
    std::vector<std::string> shifts;
    for (const std::string& row : lines_of(table))
        if (contains(row, "\t移码 frameshift\t")) shifts.push_back(row);
    ASSERT_EQ(shifts.size(), 2u) << table;
    EXPECT_TRUE(contains(shifts[0], "\tc.100del\tp.(Thr34Argfs*4)\t")) << shifts[0];
    EXPECT_TRUE(contains(shifts[0], "\t真实突变（少数）\tg<5-5@")) << shifts[0];  // the last pass's
    EXPECT_TRUE(contains(shifts[1], "\tc.105_106dup\t")) << shifts[1];
    EXPECT_TRUE(contains(shifts[1], "\t3\t3\t0.0566\t")) << shifts[1];

    const std::string vcf = folder.read(std::string(kVariantFileName));
    EXPECT_EQ(occurrences(vcf, "\ng\t"), 2u) << vcf;  // the deletion and the rare insertion
    const std::string report = folder.read(std::string(kReportName));
    EXPECT_TRUE(contains(report, "（移码，未参与组合拼接）"));
    EXPECT_TRUE(contains(report, "c.100del ("));  // in the gene's verdict, with its fraction

    // The answer: the wild type, the deletion's molecule (the gene with the base deleted) and the
    // rare insertion's, each at its share.
    const auto concluded = lines_of(folder.read("00_结论序列.fa"));
    ASSERT_EQ(concluded.size(), 6u);
    EXPECT_TRUE(contains(concluded[0], " 野生型 比例=0.48")) << concluded[0];
    EXPECT_TRUE(contains(concluded[2], " c.100del 比例=0.47")) << concluded[2];
    EXPECT_TRUE(contains(concluded[2], " 验证轮确认 移码")) << concluded[2];
    std::string deleted = gene;
    deleted.erase(99, 1);
    EXPECT_EQ(concluded[3], deleted);
    EXPECT_TRUE(contains(concluded[4], " c.105_106dup 比例=0.04")) << concluded[4];
}

// A changed start or end whose nearest start or stop codon lies out of frame: one base inserted
// in the first or the last slice. Reported like the gaps, never assembled by it (the search's
// in-frame reading of the same reads is, as ever).
TEST(Frameshifts, AtTheStartOrTheEndAreReportedToo) {
    for (const std::size_t at : {7, 170}) {
        TempFolder folder;
        SampleData data(9);
        const std::string gene = open_reading_frame(data);
        std::string inserted = gene;
        inserted.insert(at, "C");
        folder.write("ref.fa", ">g\n" + gene + "\n");
        folder.write("r.fq", fastq_of(data.tiled_reads(gene, 100, 2), "w") +
                                 fastq_of(data.tiled_reads(inserted, 100, 2), "m"));
        const RunResult run = run_tool(folder, {"", "", ""});
        ASSERT_EQ(run.status, 0) << run.console;
        // In the table where the reads' alignment reaches it: a change a few bases into the gene
        // lies where the reads that hold it are clipped rather than given a gap.
        const std::string table = folder.read(std::string(kMutationSummaryName));
        if (at == 170) {
            EXPECT_TRUE(contains(table, "\tc.170dup\tp.(Asp58*)\t提前终止 stop gained\t")) << table;
        }
        // The wild type and the insertion, at about half each; the in-frame text the search
        // takes from the same reads at that end is no sequence of its own.
        const auto concluded = lines_of(folder.read("00_结论序列.fa"));
        ASSERT_EQ(concluded.size(), 4u) << at << folder.read("00_结论序列.fa");
        EXPECT_EQ(concluded[1], gene);
        EXPECT_EQ(concluded[3], inserted);
        EXPECT_TRUE(contains(concluded[0], " 比例=0.5")) << concluded[0];
    }
}

}  // namespace
}  // namespace genestitch
