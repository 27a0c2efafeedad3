// Links left in a folder (an unpacked archive, a shared folder) at the names a run writes: the run
// replaces them with files of its own and never writes to, or empties, what they lead to.
#include <gtest/gtest.h>

#include "app/run_log.hpp"
#include "report/html_report.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(OutputLinks, AWholeRunWritesNothingThroughLinksAtItsNames) {
    TempFolder folder, outside;
    copy_bundled_example(folder);
    const std::string extraction = "00_cat_addgene11664_reads_A.fq_（clean_reads_提取）.txt";
    const std::string names[] = {std::string(kRunLogName), std::string(kReliableResultsName),
                                 std::string(kAllResultsName) + ".tmp", std::string(kReportName),
                                 extraction};
    bool symbolic = true;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string target = "target" + std::to_string(i) + ".txt";
        outside.write(target, "keep " + std::to_string(i));
        std::error_code error;
        // Symbolic links where the system makes them (not under Wine), hard links elsewhere.
        if (symbolic)
            std::filesystem::create_symlink(outside.path() / target,
                                            folder.path() / path_from_utf8(names[i]), error);
        if (!symbolic || error) {
            symbolic = false;
            std::filesystem::create_hard_link(outside.path() / target,
                                              folder.path() / path_from_utf8(names[i]));
        }
    }
    const RunResult run = run_tool(folder, {"", ""});
    EXPECT_EQ(run.status, 0) << run.console.substr(run.console.size() - 300);

    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(outside.read_bytes("target" + std::to_string(i) + ".txt"),
                  "keep " + std::to_string(i));
        const auto at = folder.path() / path_from_utf8(names[i]);
        if (names[i].ends_with(".tmp")) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(at)));
            continue;
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(at)));
        EXPECT_EQ(std::filesystem::hard_link_count(at), 1u);
    }
    EXPECT_TRUE(folder.read(std::string(kRunLogName)).ends_with(" 所有程序运行完毕！\n"));
    EXPECT_TRUE(folder.read(extraction).starts_with(">cat_addgene11664<"));
    EXPECT_TRUE(contains(folder.read(std::string(kAllResultsName)), ">cat_addgene11664_"));
}

}  // namespace
}  // namespace genestitch
