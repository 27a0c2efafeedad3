// Paired-end files of one sample: one verdict from both files, and changes farther apart than a
// read linked through the fragments whose two mates carry them.
#include <gtest/gtest.h>

#include "reads/strand.hpp"
#include "report/answers.hpp"
#include "report/html_report.hpp"
#include "report/mutation_summary.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

constexpr std::size_t kRead = 100;

// A 480-nt gene, its mutant with substitutions at c.61 and c.341 (280 nt apart, more than a read
// spans), fragments of 300-400 nt of each, with the flanks, at half the reads: R1 the fragment's
// first 100 nt, R2 its last 100 nt, on the same strand. `mate_names` names both mates of a
// fragment alike.
void write_pair(const TempFolder& folder, bool mate_names, bool reversed_mates = false) {
    SampleData data(11);
    std::string gene = "ATG";
    while (gene.size() < 477) {
        const std::string codon = data.letters(3);
        if (codon != "TAA" && codon != "TAG" && codon != "TGA" && codon != "ATG") gene += codon;
    }
    gene += "TAA";
    std::string mutant = gene;
    mutant[60] = gene[60] == 'A' ? 'C' : 'A';
    mutant[340] = gene[340] == 'A' ? 'C' : 'A';
    const std::string before = data.letters(300), after = data.letters(300);
    const std::string wild_source = before + gene + after, mutant_source = before + mutant + after;
    std::string r1, r2;
    int n = 0;
    for (std::size_t start = 0; start + 300 <= wild_source.size(); start += 3)
        for (const std::size_t length : {300, 350, 400}) {
            if (start + length > wild_source.size()) continue;
            for (const std::string* source : {&wild_source, &mutant_source}) {
                const std::string name = "@frag" + std::to_string(++n);
                r1 += fastq_record(name + "/1", source->substr(start, kRead));
                const std::string mate = source->substr(start + length - kRead, kRead);
                r2 += fastq_record((mate_names ? name : name + "x") + "/2",
                                   reversed_mates ? reverse_complement(mate) : mate);
            }
        }
    folder.write("genes.fa", ">g\n" + gene + "\n");
    folder.write("s_R1.fq", r1);
    folder.write("s_R2.fq", r2);
}

std::vector<std::string> headers_of(const std::string& fasta) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(fasta))
        if (line.starts_with(">")) out.push_back(line);
    return out;
}

// The report's section that leads with the answer.
std::string answer_of(const std::string& report) {
    const std::size_t at = report.find("<h2>答案：");
    if (at == std::string::npos) return "(no answer section)";
    return report.substr(at, report.find("</section>", at) - at);
}

TEST(PairedReads, MatesLinkChangesFartherApartThanARead) {
    const struct {
        bool mate_names;
        std::size_t molecules;  // in the answer file
        const char* phased;     // what the report's answer says of the two changes
    } cases[] = {{true, 2, "c.61C&gt;A <small>"}, {false, 0, "片段未能把这些变异连在一起"}};
    for (const auto& c : cases) {
        TempFolder folder;
        write_pair(folder, c.mate_names);
        const RunResult run = run_tool(folder, {"", "", ""});
        ASSERT_EQ(run.status, 0) << run.console;
        // One sample of both files: one row per change, the reads of both files together.
        const std::string table = folder.read(std::string(kMutationSummaryName));
        EXPECT_EQ(occurrences(table, "\ns\tg\t"), 2u) << table;
        // The mates tie the two places into one molecule beside the wild type, half each; reads
        // without their mates' names cannot, and no molecule is made up.
        const auto headers = headers_of(folder.read(std::string(kConclusionSequencesName)));
        ASSERT_EQ(headers.size(), c.molecules) << table;
        if (c.molecules == 2) {
            EXPECT_TRUE(contains(headers[0], " 样品=s ")) << headers[0];
            EXPECT_TRUE(contains(headers[0] + headers[1], " 野生型 比例=0.5"));
            EXPECT_TRUE(contains(headers[0] + headers[1], " c.61C>A;c.341T>A 比例=0.5"));
        }
        const std::string answer = answer_of(folder.read(std::string(kReportName)));
        EXPECT_TRUE(contains(answer, c.phased)) << answer;
        if (c.mate_names) {
            EXPECT_TRUE(contains(answer, "<li>野生型 (50 %")) << answer;
        }
    }
}

// Mates on the other strand, as paired-end reads come: the answer uses both strands and both
// files whatever the run searches, so a run without -2 gives the answer of a run with it.
TEST(PairedReads, TheAnswerIsTheSameWithAndWithoutBothStrands) {
    std::string answers[2], sequences[2];
    for (const bool both : {false, true}) {
        TempFolder folder;
        write_pair(folder, true, true);
        RunOptions options;
        options.strands = both ? Strands::both : Strands::forward;
        ASSERT_EQ(run_tool(folder, {"", "", ""}, options).status, 0);
        // The molecules' column; the records beside them are the searched strand's.
        const std::string answer = answer_of(folder.read(std::string(kReportName)));
        answers[both] = answer.substr(0, answer.rfind("<td>"));
        sequences[both] = folder.read(std::string(kConclusionSequencesName));
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(sequences[0], sequences[1]);
    EXPECT_TRUE(contains(answers[0], "c.61C&gt;A <small>")) << answers[0];
    EXPECT_TRUE(contains(answers[0], "<li>野生型 (50 %")) << answers[0];
}

}  // namespace
}  // namespace genestitch
