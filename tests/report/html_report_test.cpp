// The report of whole runs: what it shows, when it is on disk, and that it never costs the run.
#include "report/html_report.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "report/answers.hpp"
#include "report/mutation_summary.hpp"
#include "report/variant_file.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"
#include "support/tracks.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Keeps what the report file holds at every prompt.
class WatchingConsole : public ScriptedConsole {
  public:
    WatchingConsole(const TempFolder& folder, std::vector<std::string> answers)
        : ScriptedConsole(std::move(answers)), folder_(folder) {}
    std::optional<std::string> read_line() override {
        seen.push_back(folder_.exists(std::string(kReportName))
                           ? folder_.read(std::string(kReportName))
                           : std::string());
        return ScriptedConsole::read_line();
    }
    std::vector<std::string> seen;

  private:
    const TempFolder& folder_;
};

TEST(Report, WholeRunOfTheExample) {
    TempFolder folder;
    copy_bundled_example(folder);
    WatchingConsole console(folder, {"", "", ""});
    SortedWorkspace files(folder.path());
    FixedClock clock;
    run_genestitch(console, files, clock);
    ASSERT_EQ(console.seen.size(), 3u);
    // Before the first pass has run: this run's report, saying it runs.
    EXPECT_TRUE(contains(console.seen[0], "运行中：第一轮（18 nt）")) << console.seen[0];
    EXPECT_EQ(occurrences(console.seen[0], "<svg class=\"track\""), 0u);
    // At the end-of-pass prompt, which offers Ctrl+C to close: the first pass is done.
    EXPECT_TRUE(contains(console.seen[1],
                         "<td class=\"state\">第一轮已完成（验证轮尚未开始；此时关闭程序，第一轮的"
                         "结果都已保存）</td>"));
    // At the end-of-pass prompt: the first pass, whole; at the last prompt, both.
    EXPECT_TRUE(console.seen[1].ends_with("</html>\n"));
    EXPECT_EQ(occurrences(console.seen[1], "<svg class=\"track\""), 4u);
    EXPECT_EQ(occurrences(console.seen[1], "21 nt"), 0u);
    const std::string report = console.seen[2];
    EXPECT_EQ(report, folder.read(std::string(kReportName)));
    EXPECT_FALSE(folder.exists(std::string(kReportName) + ".tmp"));

    EXPECT_TRUE(contains(report, kStamp));
    EXPECT_TRUE(contains(report, "<td class=\"state\">已完成</td>"));
    // The answer leads the page: the conclusions, then the alignment for IGV, then the tables;
    // the alignment once the first pass has written it.
    const std::string results =
        "<table class=\"run\"><tr><th>结果</th><td><a "
        "href=\"00_结论序列.fa\">00_结论序列.fa</a>（每个样品每个基因的结论"
        "序列）<br>";
    EXPECT_TRUE(contains(console.seen[0], results + "00_比对.bam（第一轮结束时写出）<br>"));
    EXPECT_TRUE(
        contains(report, results + "<a href=\"00_比对.bam\">00_比对.bam</a>（reads在基因上的比对，"
                                   "与<a href=\"00_参考序列.fa\">00_参考序列.fa</a>一起用IGV打开）"
                                   "<br><a href=\"00_突变汇总.tsv\">"))
        << report.substr(0, 2000);
    EXPECT_TRUE(contains(report, "reads_A.fq（1600 reads）"));
    EXPECT_EQ(occurrences(report, "<tr class="), 12u);           // 3 genes × 2 files × 2 passes
    EXPECT_EQ(occurrences(report, "<svg class=\"track\""), 8u);  // the four with reads, twice
    // Files without reads of a gene: in the summary only.
    EXPECT_EQ(occurrences(report, "无reads（no reads）"), 4u);
    EXPECT_EQ(occurrences(report, "<details"), 4u);
    EXPECT_EQ(occurrences(report, "<rect class=\"mutation\""), 6u);
    for (const char* notation :
         {"c.360_361insGGCGGC", "p.(Tyr120_Ser121insGlyGly)", "框内插入 in-frame insertion",
          "c.1_36delinsATGATCTTCGAATGTGATTCGCCTTCTAAATCCTAG", "提前终止 stop gained",
          "cat_addgene11664&lt;10-10@AAATCGGCAGCCTTCTTT"})
        EXPECT_TRUE(contains(report, notation)) << notation;
    // As many records go to the reliable file as it holds nucleotide records.
    EXPECT_EQ(occurrences(report, "<td>是</td>"),
              occurrences(folder.read("00_拼接结果（较可靠）.txt"), "\n>") / 2);
}

TEST(Report, ExtractOnlyRunShowsTheReadsFoundBeforeItsPrompt) {
    TempFolder folder;
    copy_bundled_example(folder);
    WatchingConsole console(folder, {"T", ""});
    SortedWorkspace files(folder.path());
    FixedClock clock;
    run_genestitch(console, files, clock);
    ASSERT_EQ(console.seen.size(), 2u);
    const std::string& report = console.seen[1];
    EXPECT_TRUE(contains(report, "只提取reads（extract only）"));
    EXPECT_TRUE(contains(report, "<td>cat_addgene11664</td><td>reads_A.fq</td><td class=\"n\">"));
    EXPECT_FALSE(contains(report, "<svg"));
}

// An output beside the result files that cannot be written fails the run, naming that file, and
// the others are still written.
TEST(Report, AnOutputThatCannotBeWrittenFailsTheRunAndTheOthersAreWritten) {
    const std::string_view outputs[] = {kReportName, kMutationSummaryName, kVariantFileName,
                                        kConclusionSequencesName};
    for (const std::string_view blocked : outputs) {
        SCOPED_TRACE(std::string(blocked));
        TempFolder folder;
        copy_bundled_example(folder);
        // A folder at the temporary name is never removed to make room for it.
        std::filesystem::create_directory(folder.path() /
                                          path_from_utf8(std::string(blocked) + ".tmp"));
        const RunResult run = run_tool(folder, {"", "", ""});
        EXPECT_EQ(run.status, kRunFailed);
        EXPECT_EQ(occurrences(run.console, "发生了一个错误: "), 1u) << run.console;
        EXPECT_TRUE(contains(run.console, std::string(blocked) + ".tmp")) << run.console;
        EXPECT_TRUE(run.console.ends_with(std::string(kExitPrompt)));
        EXPECT_TRUE(folder.read("00_日志.txt").ends_with(" 所有运行错误！\n"));
        for (const std::string_view other : outputs)
            EXPECT_EQ(folder.exists(std::string(other)), other != blocked) << other;
    }
}

// 44 genes of 1.5 kb (the mean of real CDSs) in three files, every track with mutations and more
// records than are listed: the page stays small.
TEST(Report, SizeGrowsWithGenesAndFilesOnly) {
    RunReport report;
    for (int gene = 0; gene < 44; ++gene)
        for (int file = 0; file < 3; ++file)
            for (const PassKind pass : {PassKind::first, PassKind::verification}) {
                GeneTrack t;
                t.gene_id = "NM_" + std::to_string(100000 + gene);
                t.file_name = "sample_" + std::to_string(file) + ".fq.gz";
                t.k = pass == PassKind::first ? 18 : 21;
                t.pass = pass;
                t.linked_reads = 4000;
                for (int s = 0; s * t.k < 1500; ++s) {
                    t.slice_starts.push_back(static_cast<std::size_t>(s * t.k));
                    t.slice_reads.push_back(1000 + s);
                    t.pair_support.push_back(s % 7 == 0 ? 3 : 900);
                }
                t.pair_support.pop_back();
                t.slice_starts.push_back(1500);
                for (int m = 0; m < 4; ++m)
                    t.mutations.push_back(
                        {t.gene_id + "<" + std::to_string(m * 10 + 1) + "-" +
                             std::to_string(m * 10 + 1) + "@ACGTACGTACGTACGTAC",
                         "ACGTACGTACGTACGTAC",
                         0,
                         18,
                         {"c.1_18delinsACGT", "p.(Met1?)", ProteinEffect::start_lost},
                         {40, 3960},
                         true});
                for (int r = 0; r < 30; ++r)
                    t.records.push_back({">" + t.gene_id + "_" + t.file_name + "_有突变" +
                                             std::to_string(r) + "_覆盖度好_2个突变位置",
                                         "覆盖度好",
                                         true,
                                         true,
                                         {t.mutations[0].key},
                                         "有reads支持"});
                report.tracks.push_back(std::move(t));
            }
    const std::string html = render_report(report);
    EXPECT_LT(html.size(), std::size_t{2} << 20) << html.size();
    EXPECT_EQ(occurrences(html, "另有15条记录未列出"), 44u * 3u * 2u);
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

using namespace genestitch::testing;

std::string section_titles(const std::string& report) {
    std::string titles;
    for (std::size_t at = 0; (at = report.find("<summary>", at)) != std::string::npos; ++at)
        titles += report.substr(at + 9, report.find(" — ", at) - at - 9) + ";";
    return titles;
}

// A re-run that breaks off must not leave the earlier run's report beside its own files.
TEST(Report, ARunThatStopsSaysSoInPlaceOfTheEarlierReport) {
    TempFolder folder;
    copy_bundled_example(folder);
    run_tool(folder, {"", "", ""});
    ASSERT_TRUE(contains(folder.read(std::string(kReportName)), "已完成"));
    run_tool(folder, {});  // input ends at the start prompt
    const std::string report = folder.read(std::string(kReportName));
    EXPECT_TRUE(contains(report,
                         "<td class=\"state\">已终止（第一轮（18 nt）中）：发生了一个错误: "
                         "控制台输入已结束，无法读取回答</td>"))
        << report;
    EXPECT_TRUE(contains(report, "已完成轮次</th><td>0</td>"));
    EXPECT_EQ(occurrences(report, "<svg class=\"track\""), 0u);
}

TEST(Report, GenesWithMutationsOpenFirst) {
    TempFolder folder;
    copy_bundled_example(folder);
    run_tool(folder, {"", "", ""});
    const std::string report = folder.read(std::string(kReportName));
    // The bundled example's mutant gene is the second of the reference.
    EXPECT_EQ(section_titles(report),
              "cat_addgene11664;rps4_NC_000932;DsRedExpress_addgene11664;rps4_NC_000932;");
    EXPECT_EQ(report.find("<details class=\"gene\" open><summary>cat_addgene11664"),
              report.find("<details"));
}

// The bundled example's mutant is held by about half the reads at each of its three places.
TEST(Report, EachMutationShowsTheReadsAtItsPlaceAndAVerdict) {
    TempFolder folder;
    copy_bundled_example(folder);
    run_tool(folder, {"", "", ""});
    const std::string report = folder.read(std::string(kReportName));
    // Mutant reads, reference reads, depth, fraction, p, verdict.
    EXPECT_TRUE(contains(report,
                         "<td>53</td><td>55</td><td>108</td><td>49 %</td><td>2.1e-91</td>"
                         "<td>真实突变（少数）</td>"))
        << report;
    // Half of the reads at the changed start make it the major form in the first pass only.
    EXPECT_TRUE(contains(report,
                         "<td>突变体 c.1_36delinsATGATCTTCGAATGTGATTCGCCTTCTAAATCCTAG "
                         "(51 %) + c.360_361insGGCGGC (49 %) + c.163_178delinsAAATCGGCAGCCTTCT "
                         "(46 %)</td>"));
    EXPECT_TRUE(contains(report,
                         "<td>野生型 + c.1_36delinsATGATCTTCGAATGTGATTCGCCTTCTAAATCCTAG "
                         "(49 %) + c.360_361insGGCGGC (48 %) + c.163_178delinsAAATCGGCAGCCTTCT "
                         "(38 %)</td>"));
    EXPECT_TRUE(contains(report, "<td>覆盖不足：无reads</td>"));
    // Its three places lie further apart than a read is long; each alone is supported.
    EXPECT_TRUE(contains(report,
                         "_有突变2_覆盖度好_3个突变位置</td><td>覆盖度好</td><td>#1 #3 #2</td>"
                         "<td>距离超过读长，无法判断连锁</td>"));
    EXPECT_TRUE(
        contains(report, "_1个突变位置</td><td>覆盖度好</td><td>#3</td><td>有reads支持</td>"));
}

// The mutation table beside the report: a row per sample × gene × pass × mutation (each file of
// the example is a sample of its own), which records hold it, and a byte-order mark for
// spreadsheets.
TEST(Report, MutationTableFileOfTheExample) {
    TempFolder folder;
    copy_bundled_example(folder);
    run_tool(folder, {"", "", ""});
    const std::string table = folder.read(std::string(kMutationSummaryName));
    ASSERT_TRUE(table.starts_with("\xEF\xBB\xBF样品\t基因\t位置\t参考\t变异\t类型\tHGVS c.\t"));
    // The header and the example's planted changes, each once: three as the pileup counts them
    // (the block replacement and the two-base change as one change each, not their parts), and
    // the changed start, whose reads the alignment clips there, as the slices found it.
    EXPECT_EQ(occurrences(table, "\n"), 5u) << table;
    EXPECT_TRUE(contains(table, "\t切片法\tc.1_36delinsATGATCTTCGAATGTGATTCGCCTTCTAAATCCTAG\t"))
        << table;
    EXPECT_TRUE(contains(table, "\t真实突变（少数）（仅切片法）\tcat_addgene11664<1-2@")) << table;
    EXPECT_TRUE(contains(table,
                         "\nreads_A\tcat_addgene11664\t163\tTTTTATCCG\tAAATCGGCA\t复合\t"
                         "c.163_171delinsAAATCGGCA\t"))
        << table;
    EXPECT_TRUE(contains(table, "\nreads_A\tcat_addgene11664\t177\tTA\tCT\t复合\t"));
    // The insertion, with what the slices wrote of it.
    EXPECT_TRUE(contains(table,
                         "\nreads_A\tcat_addgene11664\t361\t-\tGGCGGC\t插入\tc.360_361insGGCGGC\t"
                         "p.(Tyr120_Ser121insGlyGly)\t框内插入 in-frame insertion\t148\t67\t67\t"
                         "0.4527\t37.0\t67\t0\t<1e-250\t1\t真实突变（少数）\t"
                         "cat_addgene11664<18-18@TATGGCGGCTCGCAAGATGTGGCGTGT\n"))
        << table;
    EXPECT_FALSE(folder.exists(std::string(kMutationSummaryName) + ".tmp"));
}

// The one-line verdict of a track, and errors greyed after the real mutations.
TEST(Report, GeneVerdicts) {
    const auto track = [](bool assembled, std::vector<MutationEvidence> evidence) {
        GeneTrack t;
        t.gene_id = "G";
        t.file_name = "r.fq";
        t.k = 18;
        t.linked_reads = 100;
        t.read_length = 150;
        t.slice_starts = {0, 18, 36};
        t.slice_reads = {100, 100};
        t.pair_support = {assembled ? 100 : 2};
        t.assembled = assembled;
        t.pairs_confirmed = assembled ? 1 : 0;
        t.grade = assembled ? "覆盖度好" : "";
        t.level = assembled ? CoverageLevel::good : CoverageLevel::none;
        for (std::size_t i = 0; i < evidence.size(); ++i)
            t.mutations.push_back(
                {"G<1-1",
                 "T",
                 0,
                 18,
                 {"c." + std::to_string(i + 1) + "A>T", "p.(=)", ProteinEffect::synonymous},
                 evidence[i],
                 true});
        return t;
    };
    const struct {
        GeneTrack track;
        const char* verdict;
    } cases[] = {
        {track(true, {}), "<td>野生型</td>"},
        {track(true, {{12, 88}, {2, 400}}), "<td>野生型 + c.1A&gt;T (12 %)</td>"},
        {track(true, {{96, 4}, {12, 88}}), "<td>突变体 c.1A&gt;T (96 %) + c.2A&gt;T (12 %)</td>"},
        {track(false, {}), "<td>覆盖不足：1个相邻切片对中0个得到确认</td>"},
    };
    for (const auto& c : cases) {
        RunReport report;
        report.tracks.push_back(c.track);
        const std::string html = render_report(report);
        EXPECT_TRUE(contains(html, c.verdict)) << c.verdict << "\n" << html;
    }
    RunReport report;
    report.tracks.push_back(track(true, {{12, 88}, {2, 400}}));
    EXPECT_EQ(occurrences(render_report(report), "<tr class=\"error\">"), 1u);
    // Deep coverage: dozens of error candidates, of which the page lists the first few.
    RunReport deep;
    deep.tracks.push_back(track(true, std::vector<MutationEvidence>(30, {3, 3000})));
    const std::string html = render_report(deep);
    EXPECT_EQ(occurrences(html, "<tr class=\"error\">"), 5u);
    EXPECT_TRUE(contains(html, "另有25个可能是测序错误的突变未列出（见00_突变汇总.tsv）"));
}

// Reads of two lengths, so that the length is asked; and a gene in lower case, which no read
// matches. A length too short for the grading is asked again, so the grades never go meaningless.
TEST(Report, WarnsOfMeaninglessGradesAndOfALowerCaseReference) {
    const std::string& gene = kNinetyLetterGene;
    std::string lower = gene;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* answer : {"0", "35", "40", "60"}) {
        SCOPED_TRACE(answer);
        TempFolder folder;
        folder.write("ref.fa", ">G\n" + gene + "\n>small\n" + lower + "\n");
        std::string reads;
        for (int i = 0; i < 12; ++i)
            reads += fastq_record("@r" + std::to_string(i),
                                  gene.substr(static_cast<std::size_t>(i), i % 2 ? 60 : 70));
        folder.write("r.fq", reads + reads);
        const RunResult run = run_tool(folder, {"", answer, "60", "", answer, "60", ""});
        EXPECT_EQ(run.status, 0) << run.console;
        const std::string report = folder.read(std::string(kReportName));
        EXPECT_FALSE(contains(report, "低于2×切片长度：覆盖度等级不可信"));
        EXPECT_EQ(occurrences(report, "无reads（no reads）：参考序列为小写字母：只匹配大写reads"),
                  2u);
    }
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Folders as labs make them, where nothing comes out: the report says why.
TEST(Report, SaysWhyNothingCameOut) {
    const std::string& gene = kNinetyLetterGene;
    std::string lower = gene;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string reads;
    for (int i = 0; i < 8; ++i) reads += fastq_record("@r" + std::to_string(i), gene.substr(0, 60));
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> hints;
    } cases[] = {
        {"a lower-case reference",
         {{"ref.fa", ">G\n" + lower + "\n"}, {"r.fq", reads}},
         {"1个基因的序列含小写字母：reads只含大写字母", "未找到与参考基因匹配的linked reads"}},
        {"a second reference among the clean data",
         {{"ref.fa", ">G\n" + gene + "\n"},
          {"more.fa", ">H\n" + gene + gene + "\n"},
          {"r.fq", reads}},
         {"more.fa是FASTA文件（以“&gt;”开头），不是FASTQ：可能是第二个参考基因文件"}},
        {"a sequencing company's MD5.txt",
         {{"MD5.txt", "0123456789abcdef  r.fq\n"},
          {"ref.fa", ">G\n" + gene + "\n"},
          {"r.fq", reads}},
         {"MD5.txt（23字节；文件夹中最小的候选文件被当作参考基因文件）",
          "文件名不以.fa或.fasta结尾",
          "<td class=\"state\">已终止（第一轮（18 nt）中）：请注意MD5.txt文件不符合"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        for (const auto& [name, content] : c.files) folder.write(name, content);
        run_tool(folder, {"", "", ""});
        const std::string report = folder.read(std::string(kReportName));
        for (const std::string& hint : c.hints)
            EXPECT_TRUE(contains(report, hint)) << hint << "\n" << report;
    }
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Grades read as what they are: green only for excellent and good.
TEST(Report, GradeColours) {
    const struct {
        const char* grade;
        const char* css;
    } cases[] = {
        {"覆盖度极佳", "good"}, {"覆盖度好", "good"},   {"覆盖度一般", "fair"},
        {"覆盖度差", "poor"},   {"覆盖度极差", "poor"}, {"", "bad"},
    };
    for (const auto& c : cases) {
        RunReport report;
        report.tracks.push_back(graded_track(c.grade));
        EXPECT_TRUE(
            contains(render_report(report), std::string("<td class=\"grade ") + c.css + "\">"))
            << c.grade;
    }
}

}  // namespace
}  // namespace genestitch
