// Whatever lies in the folder, a run ends as its messages say, with the files as they should be.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/discovery.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const std::string& kGene = kNinetyLetterGene;
const std::string kNotUtf8 =
    " 请注意r.fq文件内容不是utf-8编码!请转换为utf-8编码，否则文件无法读取！";

std::string record(const std::string& name, const std::string& read) {
    return fastq_record("@" + name, read);
}

std::string good_reads(int count) {
    std::string out;
    // i % 30 keeps the offset at 0 to 29, and 29 + 60 = 89 stays within the gene's 90 letters, so
    // no read is cut short. Equal lengths matter: a shorter read would bring up the read-length
    // prompt and shift the scripted answers.
    for (int i = 0; i < count; ++i)
        out += record("r" + std::to_string(i), kGene.substr(static_cast<std::size_t>(i % 30), 60));
    return out;
}

std::string last_log_line(const TempFolder& folder) {
    return log_body(folder).back();
}

TEST(BadInput, CleanDataThatIsNotUtf8AnywhereStopsTheRun) {
    std::mt19937 rng(3);
    std::string binary(20000, '\0');
    for (char& c : binary) c = static_cast<char>(rng());
    const std::string large = good_reads(20000);
    // Besides the random bytes: 0xff occurs in no UTF-8 character, 0xc0 0xaf is an overlong form
    // of a slash, and 0xe5 0x9f begin a three-byte character that the end of the file cuts off. At
    // least 20000 x 60 = 1.2 million letters come before that last fault, so only a check of the
    // whole file finds it.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"binary", binary},
        {"first_byte", "\xff" + large},
        {"mid_file",
         large.substr(0, large.size() / 2) + "\xc0\xaf" + large.substr(large.size() / 2)},
        {"last_line", large + "@z\nACGT\xe5\x9f"},
    };
    for (const auto& [name, content] : files) {
        TempFolder folder;
        folder.write("ref.fa", ">G\n" + kGene + "\n");
        folder.write("r.fq", content);
        const RunResult run = run_tool(folder, {""});
        EXPECT_EQ(last_log_line(folder), std::string(kStamp) + kNotUtf8) << name;
        EXPECT_TRUE(
            run.console.ends_with("\n请转换为utf-8编码，否则文件无法读取！\n\n输入回车退出程序: "))
            << name;
    }
}

TEST(BadInput, TruncatedLastRecordAndOddReads) {
    TempFolder folder;
    folder.write("ref.fa", ">G\n" + kGene + "\n>short\nATGAAATAG\n");
    // Each odd read has 60 characters: 2 + 58, 4 + 56, 2 + 58 and 58 + 2. In bytes the last two
    // have 64 and 66, so a length taken in bytes would give a maximum of 66.
    const std::string odd = record("n", "NN" + kGene.substr(0, 58)) +
                            record("lower", "acgt" + kGene.substr(0, 56)) +
                            record("cjk", "基因" + kGene.substr(0, 58)) +
                            record("emoji", kGene.substr(0, 58) + "\U0001F600\U0001F600");
    // The last record stops inside its sequence, with no line end, plus line or quality. Its 30
    // letters still count as a read, hence the minimum of 30 in the message below.
    folder.write("r.fq", good_reads(12) + odd + "@truncated\n" + kGene.substr(0, 30));
    // Unequal lengths add a read-length prompt to both passes, so each takes an empty line and
    // then 50.
    const RunResult run = run_tool(folder, {"", "50", "", "50"});
    EXPECT_TRUE(contains(run.console, "所有程序运行完毕，输入回车退出程序: "));
    EXPECT_FALSE(contains(run.console, "发生了一个错误"));
    EXPECT_FALSE(contains(run.console, ">short_"));  // shorter than both slice lengths: no record
    // The multi-byte reads are 60 characters long like the rest, though longer in bytes.
    EXPECT_TRUE(contains(run.console, "请注意，clean reads长度不一致，最大值为60，最小值为30"));
}

TEST(BadInput, OneHugeLineWithoutLineEnd) {
    TempFolder folder;
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    std::string huge = "@h\n";
    std::mt19937 rng(5);
    const char bases[] = "ACGT";
    huge.reserve(100'000'100);
    while (huge.size() < 100'000'000) huge += bases[rng() & 3];
    huge += kGene;  // the read hits, once, at its very end
    folder.write("r.fq", huge);
    const RunResult run = run_tool(folder, {"T"});
    EXPECT_TRUE(contains(run.console, "基于参考序列在r.fq中搜索到clean reads1条"));
    EXPECT_TRUE(run.console.ends_with("\n clean reads提取完毕，输入回车退出程序: "));
}

TEST(BadInput, EmptyFilesAndFolders) {
    {
        TempFolder folder;  // the empty file is the smallest, so it is the reference
        folder.write("empty.fq", "");
        folder.write("ref.fa", ">G\n" + kGene + "\n");
        run_tool(folder, {});
        EXPECT_EQ(last_log_line(folder),
                  std::string(kStamp) + " 请注意，无法从empty.fq文件读取到参考基因序列，请检查！");
    }
    {
        TempFolder folder;  // a result file that cannot be created at start-up
        // A folder under the result file's name makes opening that file for writing fail. No log
        // may exist afterwards, so the failure has to come before the log is created.
        std::filesystem::create_directory(folder.path() / path_from_utf8(kReliableResultsName));
        folder.write("ref.fa", ">G\n" + kGene + "\n");
        const RunResult run = run_tool(folder, {});
        EXPECT_TRUE(contains(run.console, "发生了一个错误: 无法写入文件"));
        EXPECT_FALSE(folder.exists("00_日志.txt"));
    }
}

TEST(BadInput, EndOfInputAtTheOtherPrompts) {
    {
        TempFolder folder;  // the continue prompt
        // E has a header but no sequence, which makes the run ask before going on. With no answers
        // scripted, the error follows the prompt on the same line.
        folder.write("ref.fa", ">E\n>G\n" + kGene + "\n");
        folder.write("r.fq", good_reads(10));
        const RunResult run = run_tool(folder, {});
        EXPECT_TRUE(contains(run.console, "\n输入回车继续程序: 发生了一个错误: "));
    }
    {
        TempFolder folder;  // the read-length prompt
        folder.write("ref.fa", ">G\n" + kGene + "\n");
        // One read of 50 letters among ten of 60 is enough to bring up the read-length prompt; the
        // single answer has already gone to the start prompt.
        folder.write("r.fq", good_reads(10) + record("x", kGene.substr(0, 50)));
        const RunResult run = run_tool(folder, {""});
        EXPECT_TRUE(contains(run.console, "将被过滤掉: 发生了一个错误: "));
        EXPECT_EQ(last_log_line(folder), std::string(kStamp) + " 所有运行错误！");
    }
}

// A folder without clean data, or without any input, stops the run at discovery: nothing is
// analysed, so it holds only the run log and the empty reliable-results file, and no report, no
// conclusions, no tables, no alignment. An earlier run's files are kept aside as ever.
TEST(BadInput, NoInputLeavesNoReportOfARun) {
    const std::vector<std::string> left = {"00_拼接结果（较可靠）.txt", "00_日志.txt"};
    RunOptions automatic;
    automatic.read_length = {ReadLengthAnswer::Kind::automatic, 0};
    automatic.strands = Strands::both;
    for (const RunOptions& options : {RunOptions{}, automatic}) {
        {
            TempFolder folder;
            folder.write("ref.fa", ">G\n" + kGene + "\n");
            const RunResult run = run_tool(folder, {}, options);
            EXPECT_EQ(run.status, kRunFailed);
            EXPECT_TRUE(contains(run.console, "clean data文件不存在")) << run.console;
            std::vector<std::string> expected = left;
            expected.push_back("ref.fa");
            EXPECT_EQ(folder.names(), expected);
        }
        {
            TempFolder folder;
            const RunResult run = run_tool(folder, {}, options);
            EXPECT_EQ(run.status, kRunFailed);
            EXPECT_TRUE(contains(run.console, "发生了一个错误: ")) << run.console;
            EXPECT_EQ(folder.names(), left);
        }
    }
    TempFolder folder;  // after a whole run, its clean data taken away
    copy_bundled_example(folder);
    ASSERT_EQ(run_tool(folder, {"", "", ""}).status, kRunDone);
    std::filesystem::remove(folder.path() / "reads_A.fq");
    std::filesystem::remove(folder.path() / "reads_B.fq");
    EXPECT_EQ(run_tool(folder, {}).status, kRunFailed);
    for (const char* name :
         {"00_报告.html", "00_结论序列.fa", "00_突变汇总.tsv", "00_突变.vcf", "00_比对.bam",
          "00_比对.bam.bai", "00_参考序列.fa", "00_拼接结果（所有）.txt"}) {
        EXPECT_FALSE(folder.exists(name)) << name;
        EXPECT_TRUE(folder.exists("00_上次运行/" + std::string(name))) << name;
    }
    EXPECT_EQ(folder.read("00_拼接结果（较可靠）.txt"), "");
}

}  // namespace
}  // namespace genestitch
