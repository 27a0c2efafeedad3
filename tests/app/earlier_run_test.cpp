// A run keeps the results of the run before it, whatever that name held and however the new run
// ends.
#include "app/earlier_run.hpp"

#include <gtest/gtest.h>

#include <map>

#include "app/driver.hpp"
#include "sample/alignment_file.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const std::string kKept(kEarlierRunFolderName);

// Every file at the top of the folder but the inputs, by name.
std::map<std::string, std::string> outputs_of(const TempFolder& folder) {
    std::map<std::string, std::string> outputs;
    for (const std::string& name : folder.names())
        if (name != "genes.fa" && !name.starts_with("reads_") && name != kKept)
            outputs[name] = folder.read_bytes(name);
    return outputs;
}

bool is_extraction_file(const std::string& name) {
    return name.ends_with("_（clean_reads_提取）.txt") || name.starts_with("00_clean_reads_合并");
}

TEST(EarlierRun, ASecondRunKeepsTheFirstsResultsAndLeavesTheReadsFiles) {
    TempFolder folder;
    copy_bundled_example(folder);
    EXPECT_EQ(run_tool(folder, {"", "", ""}).status, kRunDone);
    EXPECT_FALSE(folder.exists(kKept));  // no run was here before the first
    const auto first = outputs_of(folder);
    // Closed at its start prompt: the first run's results are all kept.
    EXPECT_EQ(run_tool(folder, {}).status, kRunFailed);
    std::size_t kept = 0;
    for (const auto& [name, content] : first) {
        SCOPED_TRACE(name);
        if (is_extraction_file(name)) {
            EXPECT_FALSE(folder.exists(kKept + "/" + name));
            EXPECT_EQ(folder.read_bytes(name), content);
        } else {
            EXPECT_EQ(folder.read_bytes(kKept + "/" + name), content);
            ++kept;
        }
    }
    EXPECT_GE(kept, 7u);  // the log, both result files, the report and its three companions
    EXPECT_EQ(folder.read("00_拼接结果（较可靠）.txt"), "");
    // A third run keeps only the second's, which never got past its start prompt.
    EXPECT_EQ(run_tool(folder, {"", "", ""}).status, kRunDone);
    EXPECT_EQ(folder.read(kKept + "/00_拼接结果（较可靠）.txt"), "");
    EXPECT_FALSE(folder.exists(kKept + "/00_拼接结果（所有）.txt"));
    EXPECT_EQ(outputs_of(folder), first);
}

TEST(EarlierRun, WhateverHeldTheFoldersNameGoesAndNothingBeyondItIsTouched) {
    const struct {
        const char* what;
        std::function<void(const TempFolder& folder, const TempFolder& elsewhere)> make;
    } cases[] = {
        {"an older run's folder",
         [](const TempFolder& folder, const TempFolder&) {
             std::filesystem::create_directories(folder.path() / path_from_utf8(kKept) / "sub");
             folder.write(kKept + "/00_日志.txt", "older");
             folder.write(kKept + "/sub/x", "older");
         }},
        {"a file", [](const TempFolder& folder,
                      const TempFolder&) { folder.write(kKept, "a file of that name"); }},
#ifndef _WIN32
        {"a link to a folder elsewhere",
         [](const TempFolder& folder, const TempFolder& elsewhere) {
             std::filesystem::create_directory_symlink(elsewhere.path(),
                                                       folder.path() / path_from_utf8(kKept));
         }},
        {"a folder holding a link to a folder elsewhere",
         [](const TempFolder& folder, const TempFolder& elsewhere) {
             std::filesystem::create_directory(folder.path() / path_from_utf8(kKept));
             std::filesystem::create_directory_symlink(
                 elsewhere.path(), folder.path() / path_from_utf8(kKept) / "link");
         }},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder, elsewhere;
        elsewhere.write("00_日志.txt", "not ours");
        copy_bundled_example(folder);
        folder.write("00_日志.txt", "earlier log\n");
        c.make(folder, elsewhere);
        EXPECT_EQ(run_tool(folder, {"T"}).status, kRunDone);
        EXPECT_TRUE(std::filesystem::is_directory(
            std::filesystem::symlink_status(folder.path() / path_from_utf8(kKept))));
        EXPECT_EQ(folder.read_bytes(kKept + "/00_日志.txt"), "earlier log\n");
        EXPECT_EQ(std::vector<std::string>{"00_日志.txt"}, [&] {
            std::vector<std::string> names;
            for (const auto& e :
                 std::filesystem::directory_iterator(folder.path() / path_from_utf8(kKept)))
                names.push_back(utf8_of(e.path().filename()));
            return names;
        }());
        EXPECT_EQ(elsewhere.names(), std::vector<std::string>{"00_日志.txt"});
        EXPECT_EQ(elsewhere.read_bytes("00_日志.txt"), "not ours");
    }
}

// What a run killed while writing left: its outputs' .tmp files go, anything else stays.
TEST(EarlierRun, LeftoverTemporariesOfOurOutputsGo) {
    TempFolder folder;
    copy_bundled_example(folder);
    const std::string ours[] = {"00_clean_reads_合并（20250101000000）.txt.tmp", "00_报告.html.tmp",
                                std::string(kAlignmentSpillName),
                                "00_cat_reads_A.fq_（clean_reads_提取）.txt.tmp"};
    for (const std::string& name : ours) folder.write(name, "torn");
    folder.write("notes.txt.tmp", "the user's");
    EXPECT_EQ(run_tool(folder, {"T"}).status, kRunDone);
    for (const std::string& name : ours) EXPECT_FALSE(folder.exists(name)) << name;
    EXPECT_EQ(folder.read_bytes("notes.txt.tmp"), "the user's");
}

// Folders at result names were never a run's: they stay, and the run fails on them as before.
TEST(EarlierRun, OnlyFilesMove) {
    TempFolder folder;
    copy_bundled_example(folder);
    std::filesystem::create_directory(folder.path() / path_from_utf8("00_拼接结果（较可靠）.txt"));
    const RunResult run = run_tool(folder, {"", "", ""});
    EXPECT_EQ(run.status, kRunFailed);
    EXPECT_TRUE(contains(run.console, "发生了一个错误: 无法写入文件"));
    EXPECT_FALSE(folder.exists(kKept));
}

}  // namespace
}  // namespace genestitch
