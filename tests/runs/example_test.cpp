// The bundled example through the real executable, answers piped in; its result files and its
// run log (timestamps aside) must not change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BundledExample, OutputsMatchTheCommittedCorpus) {
    SKIP_WITHOUT_POSIX_SHELL();
    TempFolder folder;
    copy_bundled_example(folder);
    // The corpus was written where the folder lists reads_B.fq before reads_A.fq.
    const auto listed = Workspace(folder.path()).list_names();
    if (std::find(listed.begin(), listed.end(), "reads_B.fq") >
        std::find(listed.begin(), listed.end(), "reads_A.fq"))
        GTEST_SKIP() << "this file system lists the read files in another order";
    const std::string command = "cd '" + folder.path().string() + "' && printf '\\n\\n' | '" +
                                GENESTITCH_BINARY + "' > console.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::filesystem::path expected = std::filesystem::path(GENESTITCH_TEST_DATA) / "example";
    EXPECT_EQ(folder.read("00_拼接结果（所有）.txt"),
              file_text(expected / "00_拼接结果（所有）.txt"));
    EXPECT_EQ(folder.read("00_拼接结果（较可靠）.txt"),
              file_text(expected / "00_拼接结果（较可靠）.txt"));
    const std::regex stamp("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}",
                           std::regex::multiline);
    EXPECT_EQ(std::regex_replace(folder.read("00_日志.txt"), stamp, ""),
              file_text(expected / "run_log_untimed.txt"));
    EXPECT_TRUE(folder.read("console.out").ends_with("所有程序运行完毕，输入回车退出程序: \n\n"));

    // The answer: the wild type of the genes without a real change, each a record's text; the
    // cat gene's changes lie farther apart than a single-end read, and no molecule is made up.
    const auto records = lines_of(folder.read("00_拼接结果（所有）.txt"));
    const auto concluded = lines_of(folder.read("00_结论序列.fa"));
    ASSERT_EQ(concluded.size(), 6u);
    for (std::size_t i = 1; i < concluded.size(); i += 2) {
        EXPECT_TRUE(contains(concluded[i - 1], " 野生型 比例=1.0000 ")) << concluded[i - 1];
        EXPECT_NE(std::find(records.begin(), records.end(), concluded[i]), records.end())
            << concluded[i - 1];
    }
    EXPECT_FALSE(contains(folder.read("00_结论序列.fa"), "cat_addgene11664"));
    const std::string report = folder.read("00_报告.html");
    EXPECT_TRUE(contains(report, "不能确定哪些变异在同一分子上："));
    EXPECT_TRUE(contains(report, "c.1_36delinsATGATCTTCGAATGTGATTCGCCTTCTAAATCCTAG (48 %)"));
}

}  // namespace
}  // namespace genestitch
