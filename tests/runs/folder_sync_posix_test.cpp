// A rename whose folder cannot be put on the disk afterwards is told as that, not as a failed
// rename: the file has its new name, and the user should know the disk is what failed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(FolderSync, AFailedSyncAfterARenameIsNamedAsASync) {
    SKIP_WITHOUT_POSIX_SHELL();
    if (std::system("strace -o /dev/null true > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    TempFolder folder;
    copy_bundled_example(folder);
    // The first fsync is the first result file's own, the second its folder's after the rename.
    const std::string command = "cd '" + folder.path().string() +
                                "' && printf '\\n\\n\\n' | strace -f -o /dev/null -e trace=fsync "
                                "-e inject=fsync:error=EIO:when=2 '" +
                                GENESTITCH_BINARY + "' > console.out 2>&1";
    EXPECT_EQ(exit_status_of(std::system(command.c_str())), 1);
    const std::string console = folder.read("console.out");
    EXPECT_TRUE(contains(console, "发生了一个错误: 无法将文件夹写入磁盘（文件已改名为新名称）："))
        << console;
    EXPECT_FALSE(contains(console, "无法重命名文件")) << console;
}

}  // namespace
}  // namespace genestitch
