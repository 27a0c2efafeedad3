// The working folder on the real file system: what the steps rely on, on every system.
#include "platform/workspace.hpp"

#include <gtest/gtest.h>

#include "support/gzip_data.hpp"
#include "support/run_harness.hpp"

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

}  // namespace
}  // namespace genestitch
