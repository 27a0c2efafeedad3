// Ctrl+C at the first pass's end-of-pass prompt: the real executable is interrupted there, and
// both result files and the run log must already be complete on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "app/discovery.hpp"
#include "report/html_report.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(Interrupt, CtrlCAtTheEndOfPassPromptLosesNothing) {
    TempFolder folder;
    SampleData data(11);
    const std::string gene = data.gene(8);
    folder.write("genes.fa", ">G\n" + gene + "\n");
    folder.write("reads.fq", fastq_of(data.tiled_reads(gene, 100, 2), "r"));

    // Index 0 is a pipe's read end and index 1 its write end: to_child becomes the program's
    // standard input, from_child its standard output.
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        // Holding its own input's write end would keep the child from ever seeing end of file.
        close(to_child[1]);
        close(from_child[0]);
        if (chdir(folder.path().c_str()) != 0) _exit(127);
        execl(GENESTITCH_BINARY, GENESTITCH_BINARY, static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    close(to_child[0]);
    // With this write end left open, read would block instead of returning 0 after the child ends,
    // and the deadline is checked only between reads.
    close(from_child[1]);
    // Just one newline is sent and the pipe stays open, so the next prompt waits for input instead
    // of meeting end of file.
    ASSERT_EQ(write(to_child[1], "\n", 1), 1);  // start in comparison mode
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[4096];
    while (!seen.ends_with("或输入回车进行验证: ") && std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = read(from_child[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    ASSERT_TRUE(seen.ends_with("或输入回车进行验证: ")) << seen;
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    close(to_child[1]);
    close(from_child[0]);
    // Death by the signal itself, not a normal exit, means no exit handler completed the files
    // checked below.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);

    const std::string log = folder.read("00_日志.txt");
    EXPECT_TRUE(log.ends_with(" 程序第一阶段运行完毕，\"ctrl+c\"关闭，输入回车进行验证\n"));
    const std::string all = folder.read(std::string(kAllResultsName));
    const std::string reliable = folder.read(std::string(kReliableResultsName));
    EXPECT_TRUE(all.starts_with("所有拼接结果：\n>G_reads.fq_无突变1_"));
    EXPECT_TRUE(reliable.starts_with("拼接结果较可靠的序列：\n>G_reads.fq_无突变1_"));
    // Searching from size - 2 skips the final newline, so for an ending "\nMK\n" the substring is
    // "MK\n": the last line must directly follow a protein header.
    EXPECT_TRUE(all.ends_with("_蛋白序列\n" + all.substr(all.rfind('\n', all.size() - 2) + 1)));
    // The first record's header, cut from '>' to its line end, must also stand in the log,
    // indented by four spaces.
    EXPECT_TRUE(contains(
        log, "    " + all.substr(all.find('>'), all.find('\n', all.find('>')) - all.find('>'))));
    // The report of the first pass, whole.
    const std::string report = folder.read(std::string(kReportName));
    EXPECT_TRUE(report.ends_with("</html>\n"));
    EXPECT_TRUE(contains(report, "<svg class=\"track\""));
    EXPECT_FALSE(contains(report, "21 nt"));
    EXPECT_FALSE(folder.exists(std::string(kReportName) + ".tmp"));
}

}  // namespace
}  // namespace genestitch
