// The report of the bundled example as a browser shows it: headless Chromium parses the page,
// its DOM is checked, and a screenshot is left in the build folder for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "report/html_report.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(ReportInBrowser, ChromiumShowsPlotsLabelsAndMutationMarks) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "chromium (Debian package chromium) is not installed; scripts/setup.sh "
                        "installs it";
    TempFolder folder, profile;
    copy_bundled_example(folder);
    run_tool(folder, {"", "", ""});
    // Closed to the network, Chromium must not try it; as root it needs --no-sandbox.
    const std::string chromium =
        "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync "
        "--hide-scrollbars --user-data-dir='" +
        profile.path().string() + "' ";
    const std::string page =
        "'file://" + (folder.path() / path_from_utf8(kReportName)).string() + "'";
    ASSERT_EQ(std::system((chromium + "--dump-dom " + page + " > '" +
                           (profile.path() / "dom.html").string() + "' 2>/dev/null")
                              .c_str()),
              0);
    const std::string dom = profile.read("dom.html");
    EXPECT_EQ(occurrences(dom, "<svg class=\"track\""), 8u) << dom.substr(0, 500);
    EXPECT_EQ(occurrences(dom, "<details class=\"gene\" open=\"\">"), 3u);
    EXPECT_EQ(occurrences(dom, "<rect class=\"mutation\""), 6u);
    EXPECT_EQ(occurrences(dom, "核苷酸位置"), 8u);
    EXPECT_TRUE(contains(dom, "#2 c.360_361insGGCGGC</text>"));
    EXPECT_TRUE(contains(dom, "<td>p.(Tyr120_Ser121insGlyGly)</td>") ||
                contains(dom, "<code>p.(Tyr120_Ser121insGlyGly)</code>"));

    const std::string shot = std::string(GENESTITCH_BUILD_DIR) + "/report-example.png";
    std::filesystem::remove(shot);
    ASSERT_EQ(std::system((chromium + "--window-size=1240,2200 --screenshot='" + shot + "' " +
                           page + " >/dev/null 2>&1")
                              .c_str()),
              0);
    EXPECT_GT(std::filesystem::file_size(shot), 20'000u);
}

}  // namespace
}  // namespace genestitch
