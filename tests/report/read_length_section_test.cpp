// The report's read-length account, from whole runs: what was chosen and why, what it keeps,
// and reads too short for two slices side by side.
#include "report/read_length_section.hpp"

#include <gtest/gtest.h>

#include "app/driver.hpp"
#include "report/html_report.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const std::string& kGene = kNinetyLetterGene;

void write_reads(const TempFolder& folder, const std::vector<std::size_t>& lengths) {
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    std::string reads;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        reads += fastq_record("@r" + std::to_string(i), kGene.substr(0, lengths[i]));
    folder.write("r.fq", reads);
}

// Reads of 35 nt, as some human sets come: every one too short for two 18-nt slices.
TEST(ReadLengthSection, ReadsTooShortForTwoSlicesAreNamed) {
    TempFolder folder;
    write_reads(folder, std::vector<std::size_t>(12, 35));
    run_tool(folder, {"", "", ""});
    const std::string report = folder.read(std::string(kReportName));
    EXPECT_TRUE(contains(report, "100 %的reads短于2×切片长度（36 nt），无法同时含有两个相邻切片"))
        << report;
    EXPECT_TRUE(contains(report, "100 %的reads短于2×切片长度（42 nt）"));
    EXPECT_TRUE(contains(report, "<td class=\"n\">35</td><td>reads等长</td>"));
}

// The length in effect and its source, the linked reads it keeps and, for auto, the pairs each
// length confirms in the sample.
TEST(ReadLengthSection, TheChoiceAndWhatItKeeps) {
    std::vector<std::size_t> lengths;
    for (int i = 0; i < 20; ++i) lengths.push_back(i < 2 ? 40 : 80);
    // All from the gene's start: the 80-nt reads hold slices 1-4 (18 nt) or 1-3 (21 nt), the
    // 40-nt ones slices 1-2 or one slice.
    const std::string auto_source =
        "--read-length auto：样品r（r.fq）的同一读长，取仍能确认2×切片长度所确认的每一个相邻切片对"
        "的最长读长";
    const struct {
        std::vector<std::string> answers;
        ReadLengthAnswer answer;
        std::string first, second;           // the length and its source in each pass
        std::vector<std::string> confirmed;  // rows of the pairs confirmed per length
    } cases[] = {
        {{"", "60", "", "60", ""}, {}, "60</td><td>输入", "60</td><td>输入", {}},
        {{"", "", ""},
         {ReadLengthAnswer::Kind::given, 70},
         "70</td><td>--read-length 70",
         "70</td><td>--read-length 70",
         {}},
        {{"", "", ""},
         {ReadLengthAnswer::Kind::automatic, 0},
         "80</td><td>" + auto_source,
         "80</td><td>" + auto_source,
         {"<tr class=\"chosen\"><td>36–80（所选）</td><td class=\"n\">3</td><td "
          "class=\"n\">0</td></tr><tr><td>≥ 81</td><td class=\"n\">0</td><td "
          "class=\"n\">3</td></tr>",
          "<tr class=\"chosen\"><td>42–80（所选）</td><td class=\"n\">2</td>",
          "2×切片长度（36 nt）确认4个相邻切片对中的3个，读长80是仍确认它们全部的最长读长"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        TempFolder folder;
        write_reads(folder, lengths);
        RunOptions options;
        options.read_length = c.answer;
        const RunResult run = run_tool(folder, c.answers, options);
        EXPECT_EQ(run.status, 0) << run.console;
        const std::string report = folder.read(std::string(kReportName));
        const std::string row = "<tr><th>读长</th><td class=\"n\">";
        EXPECT_TRUE(contains(report, row + c.first)) << report;
        EXPECT_TRUE(contains(report, row + c.second));
        // The 40-nt reads hold two 18-nt slices, but not two 21-nt ones.
        EXPECT_EQ(occurrences(report,
                              "<tr><th>保留的linked reads</th><td class=\"n\">18 / "
                              "20</td><td>90 %</td></tr>"),
                  1u);
        EXPECT_EQ(occurrences(report,
                              "<tr><th>保留的linked reads</th><td class=\"n\">18 / "
                              "18</td><td>100 %</td></tr>"),
                  1u);
        EXPECT_EQ(occurrences(report, "各读长确认的相邻切片对"), c.confirmed.empty() ? 0u : 2u);
        for (const std::string& confirmed : c.confirmed)
            EXPECT_TRUE(contains(report, confirmed)) << confirmed;
        EXPECT_EQ(occurrences(report, "<rect class=\"reads\""), 4u);  // two lengths, two passes
        EXPECT_FALSE(contains(report, "无法同时含有两个相邻切片"));
    }
}

}  // namespace
}  // namespace genestitch
