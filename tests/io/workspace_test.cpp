// The working folder on the real file system: what the steps rely on, on every system.
#include "io/workspace.hpp"

#include <gtest/gtest.h>

#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/system_error.hpp"
#include "support/gzip_data.hpp"
#include "support/run_harness.hpp"
#include "text/utf8.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

std::string read_all(const Workspace& files, const std::string& name) {
    auto input = files.open_input(name);
    if (!input) return "<cannot open>";
    return drain(*input).bytes;
}

// A Chinese name whose full path is longer than the 260 characters of old Windows paths.
TEST(Workspace, LongChineseNamesWriteListRenameAndRemove) {
    TempFolder folder;
    const Workspace files(folder.path());
    const std::string name = "基因_" + std::string(240, 'a') + ".txt";
    const std::string other = "结果_" + std::string(240, 'b') + ".txt";
    ASSERT_GT(utf8_of(folder.path()).size() + name.size(), 260u);
    OutputFile out = files.create(name);
    out.line("第一行");
    out.write("a\nb\n");
    out.close();
    const std::string lines = std::string("第一行") + std::string(kTextLineEnd) + "a" +
                              std::string(kTextLineEnd) + "b" + std::string(kTextLineEnd);
    EXPECT_EQ(read_all(files, name), lines);
    EXPECT_EQ(files.size_of(name), lines.size());
    EXPECT_EQ(files.list_names(), std::vector<std::string>{name});

    // A rename replaces the file it is given the name of, as the result files need.
    files.create(other).close();
    files.rename(name, other);
    EXPECT_FALSE(files.exists(name));
    EXPECT_EQ(read_all(files, other), lines);
    files.remove(other);
    EXPECT_TRUE(files.list_names().empty());
}

// One path component longer than any file system takes: the failure is reported, never cut.
TEST(Workspace, NameTooLongForTheFileSystemThrows) {
    TempFolder folder;
    const Workspace files(folder.path());
    EXPECT_THROW(files.create(std::string(300, 'x') + ".txt"), std::runtime_error);
    EXPECT_EQ(files.open_input(std::string(300, 'x')), nullptr);
    EXPECT_TRUE(files.list_names().empty());
}

// What a name in the folder may already be; each must be replaced, never written through.
enum class Entry { symbolic_link, dangling_link, link_to_folder, hard_link, fifo };

// Makes `name` an entry of that kind, its target outside the folder; false where the system
// (Wine, a file system without links) cannot make it.
bool make_entry(Entry kind, const std::filesystem::path& at, const std::filesystem::path& outside) {
    std::error_code error;
    switch (kind) {
        case Entry::symbolic_link:
            std::filesystem::create_symlink(outside / "target.txt", at, error);
            break;
        case Entry::dangling_link:
            std::filesystem::create_symlink(outside / "nothing-yet.txt", at, error);
            break;
        case Entry::link_to_folder:
            std::filesystem::create_directory_symlink(outside, at, error);
            break;
        case Entry::hard_link:
            std::filesystem::create_hard_link(outside / "target.txt", at, error);
            break;
        case Entry::fifo:
#ifdef _WIN32
            return false;
#else
            return ::mkfifo(at.c_str(), 0600) == 0;
#endif
    }
    return !error;
}

TEST(Workspace, WritesReplaceLinksAndSpecialFilesInsteadOfGoingThroughThem) {
    const Entry kinds[] = {Entry::symbolic_link, Entry::dangling_link, Entry::link_to_folder,
                           Entry::hard_link, Entry::fifo};
    const char* const ways[] = {"create", "replace_whole", "replace_whole over its .tmp"};
    int made = 0;
    for (const Entry kind : kinds) {
        for (const char* way : ways) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " " + way);
            TempFolder folder, outside;
            outside.write("target.txt", "keep me");
            const Workspace files(folder.path());
            const std::string name = std::string(way) == "create" ? "out.txt" : "whole.txt";
            const std::string linked = std::string(way).ends_with(".tmp") ? name + ".tmp" : name;
            if (!make_entry(kind, folder.path() / linked, outside.path())) continue;
            ++made;
            if (std::string(way) == "create") {
                OutputFile out = files.create(name);
                out.write("new");
                out.close();
            } else {
                files.replace_whole(name, [](OutputFile& out) { out.write("new"); });
            }
            EXPECT_EQ(outside.read_bytes("target.txt"), "keep me");
            EXPECT_EQ(outside.names(), std::vector<std::string>{"target.txt"});
            EXPECT_EQ(folder.read_bytes(name), "new");
            EXPECT_TRUE(std::filesystem::is_regular_file(
                std::filesystem::symlink_status(folder.path() / name)));
            EXPECT_EQ(std::filesystem::hard_link_count(folder.path() / name), 1u);
            EXPECT_FALSE(folder.exists(name + ".tmp"));
        }
    }
    EXPECT_GE(made, 3);  // the hard links at least, on every system
}

// A folder is the user's: it is never removed to make room, and the failure names the file.
TEST(Workspace, AFolderAtAnOutputNameFailsTheWrite) {
    TempFolder folder;
    const Workspace files(folder.path());
    std::filesystem::create_directory(folder.path() / "out.txt");
    folder.write("out.txt/inside", "x");
    EXPECT_THROW(files.create("out.txt"), std::runtime_error);
    EXPECT_EQ(folder.read_bytes("out.txt/inside"), "x");
}

// A failure names the file and keeps the system's own reason, taken at the failing call: here a
// folder that is not there.
TEST(Workspace, AFailureKeepsTheSystemsReason) {
    TempFolder folder;
    const Workspace files(folder.path());
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"无法写入文件：", [&] { files.create("no_such_folder/out.txt"); }},
        {"无法删除文件：", [&] { files.remove("gone.txt"); }},
        {"无法重命名文件：", [&] { files.rename("gone.txt", "other.txt"); }},
        {"无法读取文件大小：", [&] { (void)files.size_of("gone.txt"); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << " did not fail";
        } catch (const SystemFailure& failure) {
            const std::string message = failure.what();
            EXPECT_TRUE(message.starts_with(c.what)) << message;
            EXPECT_NE(failure.reason().value(), 0) << message;
            // "（reason）": the system's wording, readable UTF-8.
            const std::size_t open = message.find("（");
            ASSERT_NE(open, std::string::npos) << message;
            EXPECT_GT(message.size(), open + std::string("（）").size()) << message;
            EXPECT_TRUE(message.ends_with("）")) << message;
            EXPECT_TRUE(utf8::is_valid(message)) << message;
        }
    }
}

}  // namespace
}  // namespace genestitch
