/*
 * Runs the tool from banner to exit prompt and checks the order of its prompts, the mode each
 * answer selects and the state of the folder at set moments. Answers are scripted and used up in
 * order, one per prompt, and a prompt past the last answer meets the end of input. Most tests
 * share one small reference and reads file. They compare console and log text literally, so a
 * changed message has to be changed here too. The last tests cover a failing result file and the
 * lock that keeps two runs out of one folder.
 */
#include "app/driver.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "app/discovery.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const std::string& kGene = kNinetyLetterGene;

// Six records with the same first 60 letters of the gene. The reference must stay the smaller of
// the two files, because discovery picks it by size.
void write_inputs(const TempFolder& folder) {
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    std::string reads;
    for (int i = 0; i < 6; ++i)
        reads += fastq_record("@r" + std::to_string(i), kGene.substr(0, 60));
    folder.write("r.fq", reads);
}

TEST(Driver, BannerHeaderAndStartOrder) {
    TempFolder folder;
    write_inputs(folder);
    const RunResult run = run_tool(folder, {"T"});
    // Cutting at the first file announcement compares everything before it exactly, blank lines
    // included.
    EXPECT_EQ(run.console.substr(0, run.console.find("参考基因文件为")),
              "##########################################\n"
              "#               genestitch               #\n"
              "##        基因切片拼接与突变检测        ##\n"
              "###            版本号：v3.6            ###\n"
              "##########################################\n\n"
              "\n请确保输入文件为utf-8编码！\n\n"
              "\n自动读入文件列表……\n\n");
    // The raw log is read here because its header lines are under test; the file list line, first
    // in log_body, is at index 3.
    const auto log = lines_of(folder.read("00_日志.txt"));
    EXPECT_EQ(log[1], "###重要参数一，定义切片长度为[18, 21]bp。");
    EXPECT_EQ(log[2], "###重要参数二，成功匹配到read的次数，设置为5。");
    EXPECT_EQ(log[3], std::string(kStamp) + " 自动读入文件列表……");
    // The start prompt comes after the reference summary.
    EXPECT_LT(run.console.find("共读取了1条参考基因序列!"),
              run.console.find("请确认无误，输入回车开始"));
}

// The first group runs the comparison and needs a second answer for the prompt after the first
// pass; the final prompt then meets the end of input, which counts as Enter. The second group
// extracts reads and stops. Note that "start" belongs to the second group.
TEST(Driver, StartAnswerChoosesTheMode) {
    for (const std::string answer : {"", "ok", "Y"}) {
        TempFolder folder;
        write_inputs(folder);
        const RunResult run = run_tool(folder, {answer, ""});
        EXPECT_TRUE(contains(run.console, "\n开始比对，运行时间较长，请耐心等候…………\n")) << answer;
        EXPECT_TRUE(contains(run.console, "所有程序运行完毕，输入回车退出程序: ")) << answer;
    }
    for (const std::string answer : {"T", "t", "test", "start"}) {
        TempFolder folder;
        write_inputs(folder);
        const RunResult run = run_tool(folder, {answer});
        EXPECT_TRUE(contains(run.console, "\n clean reads提取中，请耐心等候…………\n")) << answer;
        EXPECT_FALSE(contains(run.console, "开始比对")) << answer;
    }
}

TEST(Driver, VerificationPassNeedsNoStartPromptAndAnyTextContinues) {
    TempFolder folder;
    write_inputs(folder);
    const RunResult run = run_tool(folder, {"", "quit please"});
    EXPECT_EQ(run.prompts, 3u);  // start, end of the first pass, the final prompt
    // Searching from the end of the first pass keeps that pass's own start message from satisfying
    // the check.
    const std::size_t second = run.console.find("程序第一阶段运行完毕");
    EXPECT_TRUE(contains(run.console.substr(second), "\n开始比对，运行时间较长，请耐心等候…………\n"));
    EXPECT_TRUE(
        contains(run.console, "\n成功拼接序列0条\n所有程序运行完毕，输入回车退出程序: \n\n"));
}

// Answers piped from a file run out: at a prompt that ends the run anyway that is Enter; at any
// other prompt it is a failure.
TEST(Driver, EndOfInput) {
    {
        TempFolder folder;
        write_inputs(folder);
        const RunResult run = run_tool(folder, {"T"});  // extract-only finish prompt
        EXPECT_FALSE(contains(run.console, "发生了一个错误"));
        EXPECT_TRUE(run.console.ends_with("\n clean reads提取完毕，输入回车退出程序: "));
    }
    {
        TempFolder folder;
        write_inputs(folder);
        const RunResult run = run_tool(folder, {"", ""});  // the final prompt
        EXPECT_TRUE(run.console.ends_with("所有程序运行完毕，输入回车退出程序: \n\n"));
        EXPECT_FALSE(contains(folder.read("00_日志.txt"), "所有运行错误"));
    }
    {
        TempFolder folder;
        // There is no header line, so the reference is refused as not being FASTA. At 5 bytes
        // against 100 it is still the file chosen as the reference.
        folder.write("ref.fa", "ACGT\n");
        folder.write("r.fq", std::string(100, 'A'));
        const RunResult run = run_tool(folder, {});  // exit prompt of an orderly stop
        EXPECT_TRUE(
            run.console.ends_with("文件不符合\u200cFASTA格式，请修改！\n\n输入回车退出程序: "));
        EXPECT_FALSE(contains(folder.read("00_日志.txt"), "所有运行错误"));
    }
    // With no answers the start prompt fails; with one, the run gets through the first pass and
    // fails at the prompt after it.
    for (std::size_t answers : {0u, 1u}) {  // the start prompt, the first pass's end-of-pass prompt
        TempFolder folder;
        write_inputs(folder);
        std::vector<std::string> given(answers, "");
        const RunResult run = run_tool(folder, given);
        EXPECT_TRUE(contains(run.console, ": 发生了一个错误: "))
            << answers;  // right behind the prompt
        // The failure handler ends in an exit prompt too, and there the exhausted input counts as
        // Enter, so the run still finishes.
        EXPECT_TRUE(run.console.ends_with("\n输入回车退出程序: ")) << answers;
        EXPECT_TRUE(folder.read("00_日志.txt").ends_with(std::string(kStamp) + " 所有运行错误！\n"))
            << answers;
    }
}

TEST(Driver, EverythingIsOnDiskAtTheEndOfPassPrompt) {
    // The scripted console checks the files while the end-of-pass prompt waits.
    struct Peeking : ScriptedConsole {
        const TempFolder* folder;
        std::string log_seen, reliable_seen;
        using ScriptedConsole::ScriptedConsole;
        // Called once the prompt is printed and before its answer is returned, so the files are
        // seen as a user closing the program there would find them. The prompt's ending singles
        // out this moment; at other prompts the captured texts stay as they are.
        std::optional<std::string> read_line() override {
            if (output().ends_with("或输入回车进行验证: ")) {
                log_seen = folder->read("00_日志.txt");
                reliable_seen = folder->read(std::string(kReliableResultsName));
            }
            return ScriptedConsole::read_line();
        }
    };
    TempFolder folder;
    write_inputs(folder);
    Peeking console({"", ""});
    // The pointer is not owned and has to be set before the run, since the override reads through
    // it.
    console.folder = &folder;
    // The driver is called directly, with its own workspace and clock, so that the peeking console
    // can be passed in.
    SortedWorkspace files(folder.path());
    FixedClock clock;
    run_genestitch(console, files, clock);
    EXPECT_TRUE(
        console.log_seen.ends_with(" 程序第一阶段运行完毕，\"ctrl+c\"关闭，输入回车进行验证\n"));
    EXPECT_EQ(console.reliable_seen, "拼接结果较可靠的序列：\n");
}

TEST(Driver, UnwritableResultFileGoesToTheFailureHandler) {
    TempFolder folder;
    write_inputs(folder);
    // A folder already holding the result's name makes the rename to that name fail, which is the
    // error expected below.
    std::filesystem::create_directory(folder.path() / path_from_utf8(kAllResultsName));
    const RunResult run = run_tool(folder, {"", ""});
    EXPECT_TRUE(contains(run.console, "\n发生了一个错误: 无法重命名文件"));
    EXPECT_TRUE(folder.read("00_日志.txt").ends_with(" 所有运行错误！\n"));
}

// A second run in a folder that one run is using stops before it writes a byte; a lock file that
// a crashed run left behind holds nobody back, and a run takes its lock file away when it ends.
TEST(Driver, OneRunAtATimeInAFolder) {
    TempFolder folder;
    write_inputs(folder);
    const std::string lock_name = "00_运行中.lock";
    {
        // The lock must stay held while the second run is tried, so its scope closes only after
        // the checks.
        const auto held = Workspace(folder.path()).lock(lock_name);
        ASSERT_TRUE(held.has_value());
        const RunResult second = run_tool(folder, {"", ""});
        EXPECT_EQ(second.status, kRunFailed);
        EXPECT_EQ(second.console,
                  "\n请注意，文件夹\"" + utf8_of(folder.path()) +
                      "\"中已有一个genestitch正在运行，同一文件夹不能同时运行两次！\n"
                      "请等它结束后再运行，本次运行未写入任何文件。\n" +
                      std::string(kExitPrompt));
        // Neither a log nor a result file appears, so the refusal comes before the run's first
        // write.
        EXPECT_EQ(folder.names(), (std::vector<std::string>{lock_name, "r.fq", "ref.fa"}));
    }
    // A plain file with the lock's name and no holder: its presence alone must not stop a run.
    folder.write(lock_name, "");
    const RunResult run = run_tool(folder, {"T"});
    EXPECT_EQ(run.status, kRunDone);
    EXPECT_FALSE(folder.exists(lock_name));
    EXPECT_FALSE(contains(run.console, "clean data文件为:00_"));
}

}  // namespace
}  // namespace genestitch
