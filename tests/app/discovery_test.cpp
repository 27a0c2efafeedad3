/*
 * Checks how a run picks its input files: names are filtered by their endings, the smallest
 * candidate becomes the reference, and the others become clean data in listing order. The name
 * filter is called directly, while the other tests run the tool in a temporary folder and read its
 * console text and its log. File sizes therefore decide the outcome, and changing a sample
 * sequence can swap the roles of two files. Further tests cover inputs that cannot be opened,
 * where the tool asks for a name, and one of them sends the names to the real executable through a
 * pipe.
 */
#include "app/discovery.hpp"

#include <gtest/gtest.h>

#include "results/result_table.hpp"
#include "support/gzip_data.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Endings are matched as plain text with no dot required, so mytxt and xfq.gz pass, and case
// counts, so A.TXT does not.
TEST(CandidateName, EndingTestAndOwnOutputs) {
    for (const char* yes :
         {"genes.fa", "mytxt", "reads.fq", "a.txt", "x.fa", "s_1.fq.gz", "s_R1_001.fastq.gz",
          "xfq.gz", "reads.fastq", "genes.fasta", "x.fa.gz", "x.fasta.gz"})
        EXPECT_TRUE(is_candidate_name(yes)) << yes;
    // Some of these fail on the ending alone, such as .fas or .tmp. The tool's own .txt and .fa
    // outputs would pass that test, so they have to be recognised by their full name pattern.
    for (const char* no : {"A.TXT",
                           "reads.FASTQ",
                           "genes.fas",
                           "x.fas.gz",
                           "x.FQ.GZ",
                           "x.gz",
                           "x.txt.gz",
                           "00_拼接结果（所有）.txt.tmp",
                           "00_拼接结果（较可靠）.txt.tmp",
                           "00_报告.html.tmp",
                           "00_日志.txt",
                           "00_拼接结果（较可靠）.txt",
                           "00_拼接结果（所有）.txt",
                           "00_g1_r.fq_（clean_reads_提取）.txt",
                           "00_clean_reads_合并（20250314090503）.txt",
                           "00_突变汇总.tsv",
                           "00_突变汇总.tsv.tmp",
                           "00_突变.vcf",
                           "00_突变.vcf.tmp",
                           "00_结论序列.fa",
                           "00_结论序列.fa.tmp"})
        EXPECT_FALSE(is_candidate_name(no)) << no;
    // Only the tool's own name patterns are skipped.
    EXPECT_TRUE(is_candidate_name("00_notes.txt"));
}

// With a single candidate the reference takes it and nothing is left for the clean data. This is
// an orderly stop at the exit prompt, not a case for the failure handler.
TEST(Discovery, NoCleanDataFileStopsWithDoubleTimestamp) {
    TempFolder folder;
    folder.write("ref.fa", ">g\nATGAAATAG\n");
    const RunResult run = run_tool(folder, {});
    EXPECT_TRUE(contains(run.console,
                         "参考基因文件为:ref.fa\nclean "
                         "data文件不存在，确保文件和此程序位于同一文件夹！\n\n输入回车退出程序: "));
    const auto log = log_body(folder);
    // The size is asserted first because the lines below index the log without a bounds check.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], std::string(kStamp) + " 自动读入文件列表……");
    EXPECT_EQ(log[1], std::string(kStamp) + " 参考基因文件为:ref.fa");
    EXPECT_EQ(log[2], std::string(kStamp) + kStamp +
                          " clean data文件不存在，确保文件和此程序位于同一文件夹！");
    EXPECT_EQ(folder.read("00_拼接结果（较可靠）.txt"), "");
}

TEST(Discovery, NoCandidateAtAllGoesToTheFailureHandler) {
    TempFolder folder;
    folder.write("notes.md", "x");
    const RunResult run = run_tool(folder, {});
    // The folder searched is named: a folder dropped on the program, or its own.
    EXPECT_TRUE(contains(run.console, "\n发生了一个错误: 工作文件夹\"" + utf8_of(folder.path()) +
                                          "\"中没有可用的输入文件（文件名以txt、fq、fa、fastq、"
                                          "fasta结尾，或以fq.gz、fastq.gz、fa.gz、fasta.gz结尾）"))
        << run.console;
    EXPECT_FALSE(contains(run.console, "参考基因文件为"));
    EXPECT_EQ(log_body(folder).back(), std::string(kStamp) + " 所有运行错误！");
}

// Size alone decides, so a .fq file can become the reference. The two 8-byte files tie and a.fq is
// listed first. The rest keep the listing order, not the size order: b.fa with 10 bytes comes
// before c.txt with 8.
TEST(Discovery, SmallestIsReferenceTiesToFirstListedAndCleanDataNumbered) {
    TempFolder folder;
    folder.write("a.fq", "@r\nACGT\n");    // 8 bytes
    folder.write("b.fa", ">g\nACGTAC\n");  // 10 bytes
    folder.write("c.txt", "@r\nACGT\n");   // 8 bytes, listed after a.fq
    folder.write("d.fq", "@r\nACGTACGTAC\n");
    const RunResult run = run_tool(folder, {});
    EXPECT_TRUE(contains(run.console,
                         "参考基因文件为:a.fq\nclean data文件为:b.fa\nclean "
                         "data文件为:c.txt\nclean data文件为:d.fq\n"));
    const auto log = log_body(folder);
    EXPECT_EQ(log[2], std::string(kStamp) + " clean data文件1:b.fa");
    // The stamp stands on the first line of the clean data list and is not repeated on those that
    // follow.
    EXPECT_EQ(log[3], " clean data文件2:c.txt");
    EXPECT_EQ(log[4], " clean data文件3:d.fq");
}

TEST(Discovery, EarlierRunOutputsAreNotInputs) {
    TempFolder folder;
    folder.write("00_g_r.fq_（clean_reads_提取）.txt", "");  // would be the smallest
    folder.write("00_clean_reads_合并（20250101000000）.txt", "");
    folder.write("00_日志.txt", "old log\n");
    folder.write("ref.fa", ">g\nATGAAATAG\n");
    folder.write("r.fq", "@r\nATGAAATAGATGAAATAGATGAAATAG\n");
    const RunResult run = run_tool(folder, {});
    EXPECT_TRUE(contains(run.console, "参考基因文件为:ref.fa\nclean data文件为:r.fq\n"));
    // The log is started anew, so text from an earlier run must not remain in it.
    EXPECT_FALSE(contains(folder.read("00_日志.txt"), "old log"));
}

TEST(Discovery, ReferenceThatCannotBeOpenedAsksForAName) {
    TempFolder folder;
    // A folder passes the name filter like a file, is chosen for its size and then fails to open,
    // which is what leads to the question for a name.
    std::filesystem::create_directory(folder.path() / "a_folder.fa");  // smallest candidate
    // Both larger than any folder entry, so the folder is the smallest candidate.
    folder.write("genes.txt", ">g\nATGAAATAGATGAAATAGATGAAATAG\n" + std::string(9000, '\n'));
    // At 10000 bytes this stays above genes.txt, which has 9031: 31 for the record and 9000 line
    // breaks.
    folder.write("r.fq", std::string(10000, 'A'));
    {
        // Both blocks use the same folder, so the second run also meets whatever the first one
        // wrote there.
        const RunResult run = run_tool(folder, {"missing.fa"});
        EXPECT_TRUE(contains(run.console,
                             "\n参考基因文件名称错误，\n确保参考基因文件和此程序位于同一文件夹，\n"
                             "请输入参考基因文件名称："
                             "\n文件名称输入错误，程序终止！\n\n输入回车退出程序: "));
        EXPECT_EQ(log_body(folder).back(), std::string(kStamp) + " 文件名称输入错误，程序终止！");
    }
    {
        const RunResult run = run_tool(folder, {"genes.txt", "T"});
        EXPECT_TRUE(contains(run.console, "\n共读取了1条参考基因序列! ['g']\n"));
    }
}

// A name cut at the NUL would match a file that does exist, so the run must refuse the name as a
// whole instead of opening the part before it.
TEST(Discovery, TypedNameHoldingNulCannotBeOpened) {
    using namespace std::string_literals;
    for (const bool reference : {true, false}) {
        SCOPED_TRACE(reference ? "reference" : "clean data");
        TempFolder folder;
        // Neither .fas nor .data is an accepted ending, so discovery passes over these two files
        // and typing is the way to reach them.
        folder.write("genes.fas", ">g\nATGAAATAGATGAAATAGATGAAATAG\n");
        folder.write("reads.data", "@r\nATGAAATAGATGAAATAGATGAAATAG\n");
        if (reference) {
            std::filesystem::create_directory(folder.path() / "a_folder.fa");
            folder.write("r.fq", std::string(10000, 'A'));
        } else {
            // At 22 bytes this becomes the reference, which leaves the folder below as the sole
            // clean data candidate.
            folder.write("g.fa", ">g\nATGAAATAGATGAAATAG\n");  // smaller than any folder
            std::filesystem::create_directory(folder.path() / "b_folder.fq");
        }
        // The s suffix keeps the length of each literal; built from a plain literal, the string
        // would end at the NUL and the test would type an ordinary name.
        const std::vector<std::string> answers =
            reference ? std::vector{"genes.fas\0zz"s} : std::vector{""s, "reads.data\0zz"s};
        const RunResult run = run_tool(folder, answers);
        EXPECT_TRUE(contains(run.console, "\n文件名称输入错误，程序终止！\n\n输入回车退出程序: "));
        EXPECT_FALSE(contains(run.console, "reads.data"));
        EXPECT_EQ(log_body(folder).back(), std::string(kStamp) + " 文件名称输入错误，程序终止！");
        // The run has to end before it writes any results.
        EXPECT_FALSE(folder.exists(std::string(kAllResultsName)));
    }
}

TEST(Discovery, NamesTypedWithWindowsLineEndsThroughThePipe) {
    SKIP_WITHOUT_POSIX_SHELL();
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "a_folder.fa");
    folder.write("genes.txt", ">g\nATGAAATAGATGAAATAGATGAAATAG\n" + std::string(9000, '\n'));
    folder.write("r.fq", std::string(10000, 'A'));
    // The doubled backslashes reach printf as \r and \n, which it turns into the real bytes. A
    // kept \r would make the name "genes.txt\r", which matches no file. The shell creates
    // console.out before the tool starts, and its ending keeps it from being taken as an input.
    const std::string command = "cd '" + folder.path().string() +
                                "' && printf 'genes.txt\\r\\nT\\r\\n\\r\\n' | '" +
                                GENESTITCH_BINARY + "' > console.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string console = folder.read("console.out");
    EXPECT_TRUE(contains(console, "\n共读取了1条参考基因序列! ['g']\n")) << console;
    EXPECT_FALSE(contains(console, "文件名称输入错误"));
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

using namespace genestitch::testing;

// The commonest names: reads.fastq beside genes.fasta, and a compressed reference.
TEST(Discovery, FastqFastaAndCompressedReferenceNamesAreInputs) {
    // The plain reference comes to 31 bytes and the four-line read record to 61, so the reference
    // is the smaller file.
    const std::string gene = "ATGAAATAGATGAAATAGATGAAATAG";
    for (const bool compressed : {false, true}) {
        TempFolder folder;
        const std::string reference = ">g\n" + gene + "\n";
        const std::string name = compressed ? "genes.fa.gz" : "genes.fasta";
        folder.write(name, compressed ? gzip_member(reference) : reference);
        folder.write("reads.fastq", "@r\n" + gene + "\n+\n" + std::string(gene.size(), 'F') + "\n");
        const RunResult run = run_tool(folder, {"T"});
        EXPECT_TRUE(
            contains(run.console, "参考基因文件为:" + name + "\nclean data文件为:reads.fastq\n"))
            << run.console;
        EXPECT_TRUE(contains(run.console, "共读取了1条参考基因序列!")) << run.console;
        EXPECT_EQ(run.status, 0);
    }
}

}  // namespace
}  // namespace genestitch
