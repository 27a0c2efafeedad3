// Whatever a folder's listing holds, the run neither blocks nor reads forever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "results/result_table.hpp"
#include "support/gzip_data.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const std::string& kGene = kNinetyLetterGene;

std::string six_reads() {
    std::string reads;
    for (int i = 0; i < 6; ++i)
        reads += fastq_record("@r" + std::to_string(i), kGene.substr(0, 60));
    return reads;
}

// A FIFO or an empty device would be the smallest candidate, so the reference; opening a FIFO
// waits for a writer, and /dev/zero never ends.
TEST(SpecialFiles, FifosDevicesAndDanglingLinksAreNotCandidates) {
    TempFolder folder;
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    folder.write("r.fq", six_reads());
    const auto at = [&](const char* name) { return folder.path() / name; };
    ASSERT_EQ(::mkfifo(at("a_fifo.fq").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", at("zero.fq"));
    std::filesystem::create_symlink("/dev/null", at("null.fa"));
    std::filesystem::create_symlink(at("nowhere.fq"), at("dangling.fq"));
    std::filesystem::create_symlink(at("r.fq"), at("link_to_reads.fq"));
    const RunResult run = run_tool(folder, {"T"});
    EXPECT_TRUE(contains(run.console,
                         "参考基因文件为:ref.fa\nclean data文件为:link_to_reads.fq\n"
                         "clean data文件为:r.fq\n"))
        << run.console;
    EXPECT_TRUE(run.console.ends_with("\n clean reads提取完毕，输入回车退出程序: "));
}

// A name typed at the re-prompt is opened the same way: a FIFO is a name that cannot be opened.
TEST(SpecialFiles, AFifoTypedAsTheReferenceIsNotOpened) {
    TempFolder folder;
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    folder.write("r.fq", six_reads());
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.fa").c_str(), 0600), 0);
    Workspace files(folder.path());
    EXPECT_EQ(files.open_input("pipe.fa"), nullptr);
    EXPECT_EQ(files.open_input("/dev/zero"), nullptr);
    EXPECT_NE(files.open_input("ref.fa"), nullptr);
}

// Gzip members of NUL bytes, one after another: a megabyte that inflates to one endless line.
std::string gzip_bomb(std::size_t mebibytes) {
    const std::string member = gzip_member(std::string(std::size_t{1} << 20, '\0'), 9);
    std::string data;
    data.reserve(member.size() * mebibytes);
    for (std::size_t i = 0; i < mebibytes; ++i) data += member;
    return data;
}

TEST(SpecialFiles, AGzipBombEndsTheRunAtTheLineLimitNamingTheFile) {
    TempFolder folder;
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    folder.write("bomb.fq.gz", gzip_bomb(1025));
    const RunResult run = run_tool(folder, {""});
    EXPECT_TRUE(
        contains(run.console, "发生了一个错误: 文件\"bomb.fq.gz\"第1行长于1073741824字节的上限"))
        << run.console.substr(run.console.size() - std::min<std::size_t>(400, run.console.size()));
    EXPECT_TRUE(run.console.ends_with(std::string(kExitPrompt)));
    EXPECT_TRUE(folder.read("00_日志.txt").ends_with(" 所有运行错误！\n"));
}

}  // namespace
}  // namespace genestitch
