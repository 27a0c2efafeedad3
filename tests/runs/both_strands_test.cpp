// Whole runs with and without the search of both strands, on reads as sequencers deliver them.
#include <gtest/gtest.h>

#include "reads/strand.hpp"
#include "report/html_report.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const RunOptions kBothStrands{
    .strands = Strands::both, .genes_at_once = 0, .read_length = {}, .genetic_code = {}};

struct MinusStrandSample {
    std::string gene, mutant;
};

// A gene and a mutant of it (one substitution) whose reads all lie on the minus strand, tiled
// densely enough for every grade.
MinusStrandSample write_minus_strand_sample(const TempFolder& folder, bool with_mutant) {
    SampleData data(31);
    MinusStrandSample sample{data.gene(12), ""};
    sample.mutant = sample.gene;
    sample.mutant[100] = sample.mutant[100] == 'A' ? 'C' : 'A';
    folder.write("ref.fa", ">G\n" + sample.gene + "\n");
    std::string reads;
    int n = 0;
    for (const std::string& source : {sample.gene, sample.mutant}) {
        if (&source == &sample.mutant && !with_mutant) break;
        for (const std::string& read : data.tiled_reads(source, 100, 3))
            reads += fastq_record("@m" + std::to_string(n++), reverse_complement(read));
    }
    folder.write("r.fq", reads);
    return sample;
}

TEST(BothStrands, AGeneReadOnTheMinusStrandIsAssembledOnlyWithTheOption) {
    TempFolder forward_only, both;
    write_minus_strand_sample(forward_only, false);
    write_minus_strand_sample(both, false);
    const RunResult plain = run_tool(forward_only, {"", "", ""});
    const RunResult searched = run_tool(both, {"", "", ""}, kBothStrands);
    EXPECT_TRUE(contains(plain.console, "基于参考序列在r.fq中搜索到clean reads0条"));
    EXPECT_FALSE(contains(forward_only.read(std::string(kAllResultsName)), "_无突变1_"));
    EXPECT_TRUE(contains(both.read(std::string(kAllResultsName)), ">G_r.fq_无突变1_覆盖度"))
        << searched.console;
    // Said at start, in the console, the log and the report.
    const std::string note =
        "双链搜索：同时搜索reads的反向互补链（--both-strands），其标题行后加\"/rc\"";
    EXPECT_TRUE(
        contains(searched.console, "##########################################\n\n" + note));
    EXPECT_EQ(lines_of(both.read("00_日志.txt"))[3], "###" + note);
    EXPECT_FALSE(contains(plain.console, "双链搜索"));
    EXPECT_TRUE(contains(both.read(std::string(kReportName)), "双链搜索（reads及其反向互补链）"));
    // The reads are kept as their reverse complements, under their headers with the suffix.
    const std::string extraction = both.read("00_G_r.fq_（clean_reads_提取）.txt");
    EXPECT_TRUE(extraction.starts_with(">G<@m")) << extraction.substr(0, 300);
    EXPECT_EQ(occurrences(extraction, "/rcr.fq\n"), occurrences(extraction, ">G<@m"));
    // Without the option, the report says how many reads the forward search left out.
    const std::string report = forward_only.read(std::string(kReportName));
    EXPECT_TRUE(contains(report, "只在反向互补链上含有基因的切片，未参与分析：请用 --both-strands"))
        << report;
}

TEST(BothStrands, AMutantOnMinusStrandReadsIsAssembled) {
    TempFolder folder;
    const MinusStrandSample sample = write_minus_strand_sample(folder, true);
    run_tool(folder, {"", "", ""}, kBothStrands);
    const std::string results = folder.read(std::string(kAllResultsName));
    const std::size_t record = results.find("_有突变");
    ASSERT_NE(record, std::string::npos) << results;
    EXPECT_TRUE(contains(results, "\n" + sample.mutant + "\n")) << results;
}

// A palindrome holds its slices on both strands, and a read may hold one gene's slices on one
// strand and another gene's on the other: each strand is a read of its own (extraction files hold
// the reads with two slices or more).
TEST(BothStrands, AReadWithSlicesOnBothStrandsCountsOncePerStrand) {
    SampleData data(5);
    const std::string g = data.gene(4), h = data.gene(4);
    TempFolder folder;
    folder.write("ref.fa", ">G\n" + g + "\n>H\n" + h + "\n");
    const std::string half = g.substr(0, 40);
    const std::string palindrome = half + reverse_complement(half);
    const std::string mixed = g.substr(0, 40) + reverse_complement(h.substr(0, 40));
    folder.write("r.fq", fastq_record("@p", palindrome) + fastq_record("@x", mixed));
    run_tool(folder, {"T"}, kBothStrands);
    const std::string of_g = folder.read("00_G_r.fq_（clean_reads_提取）.txt");
    const std::string of_h = folder.read("00_H_r.fq_（clean_reads_提取）.txt");
    EXPECT_EQ(of_g, ">G<@pr.fq\n" + palindrome + "\n>G<@p/rcr.fq\n" + palindrome + "\n>G<@xr.fq\n" +
                        mixed + "\n");
    EXPECT_EQ(of_h, ">H<@x/rcr.fq\n" + reverse_complement(mixed) + "\n");
}

}  // namespace
}  // namespace genestitch
