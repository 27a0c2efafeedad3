// The report of the bundled example as a browser shows it: headless Chromium parses the page,
// its DOM is checked, and a screenshot is left in the build folder for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "report/html_report.hpp"
#include "support/run_harness.hpp"
#include "support/tracks.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test body,
// ahead of the work it should spare; in a helper it would leave only the helper.
#define SKIP_WITHOUT_CHROMIUM()                                                              \
    if (std::system("command -v chromium >/dev/null 2>&1") != 0)                             \
    GTEST_SKIP() << "chromium (Debian package chromium) is not installed; scripts/setup.sh " \
                    "installs it"

// Closed to the network, Chromium must not try it; as root it needs --no-sandbox.
std::string chromium_in(const TempFolder& profile) {
    // The trailing space lets callers append further options directly. The profile path is in
    // single quotes for the shell and so must not contain one itself.
    return "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
           "--disable-background-networking --disable-component-update --disable-sync "
           "--hide-scrollbars --user-data-dir='" +
           profile.path().string() + "' ";
}

TEST(ReportInBrowser, ChromiumShowsPlotsLabelsAndMutationMarks) {
    SKIP_WITHOUT_CHROMIUM();
    // The profile folder also takes the dumped DOM, which keeps the browser's files out of the
    // folder the tool works in.
    TempFolder folder, profile;
    copy_bundled_example(folder);
    run_tool(folder, {"", "", ""});
    const std::string chromium = chromium_in(profile);
    const std::string page =
        "'file://" + (folder.path() / path_from_utf8(kReportName)).string() + "'";
    // --dump-dom prints the page as parsed, after the browser has built its tree; errors are
    // dropped so that only markup reaches dom.html.
    ASSERT_EQ(std::system((chromium + "--dump-dom " + page + " > '" +
                           (profile.path() / "dom.html").string() + "' 2>/dev/null")
                              .c_str()),
              0);
    const std::string dom = profile.read("dom.html");
    EXPECT_EQ(occurrences(dom, "<svg class=\"track\""), 8u) << dom.substr(0, 500);
    // A bare open attribute is written back as open="" when the DOM is serialised, so the text
    // searched for here differs from that in the report file.
    EXPECT_EQ(occurrences(dom, "<details class=\"gene\" open=\"\">"), 3u);
    // Three mutations, each drawn in both passes.
    EXPECT_EQ(occurrences(dom, "<rect class=\"mutation\""), 6u);
    EXPECT_EQ(occurrences(dom, "核苷酸位置"), 8u);
    // The insertion follows base 360, the end of codon 120 (360 / 3), so GGC GGC adds two glycines
    // between residues 120 and 121.
    EXPECT_TRUE(contains(dom, "#2 c.360_361insGGCGGC</text>"));
    EXPECT_TRUE(contains(dom, "<td>p.(Tyr120_Ser121insGlyGly)</td>") ||
                contains(dom, "<code>p.(Tyr120_Ser121insGlyGly)</code>"));

    const std::string shot = std::string(GENESTITCH_BUILD_DIR) + "/report-example.png";
    // A picture left by an earlier run would otherwise satisfy the size check below.
    std::filesystem::remove(shot);
    ASSERT_EQ(std::system((chromium + "--window-size=1240,2200 --screenshot='" + shot + "' " +
                           page + " >/dev/null 2>&1")
                              .c_str()),
              0);
    // file_size throws if there is no file, so a browser that exits with 0 but saves nothing fails
    // the test too.
    EXPECT_GT(std::filesystem::file_size(shot), 20'000u);
}

// The colour each grade is drawn in, as Chromium computes it: green only for excellent and good.
TEST(ReportInBrowser, GradesAreDrawnInColoursThatReadAsThem) {
    SKIP_WITHOUT_CHROMIUM();
    RunReport report;
    const char* grades[] = {"覆盖度极佳", "覆盖度好", "覆盖度一般", "覆盖度差", "覆盖度极差", ""};
    for (const char* grade : grades) report.tracks.push_back(graded_track(grade));
    std::string page = render_report(report);
    // Computed colours are not part of the DOM, so the script copies them into an attribute of
    // body, where the dump shows them. It goes in just before the closing tag because the grade
    // cells must already be parsed when it runs.
    page.insert(page.rfind("</body>"),
                "<script>document.body.setAttribute('data-colours', [...document.querySelectorAll("
                "'td.grade')].map(e => getComputedStyle(e).color).join(';'))</script>");
    TempFolder folder, profile;
    folder.write("grades.html", page);
    ASSERT_EQ(std::system((chromium_in(profile) + "--dump-dom 'file://" +
                           (folder.path() / "grades.html").string() + "' > '" +
                           (profile.path() / "dom.html").string() + "' 2>/dev/null")
                              .c_str()),
              0);
    const std::string dom = profile.read("dom.html");
    const std::string green = "rgb(27, 122, 58)", amber = "rgb(154, 103, 0)",
                      red = "rgb(179, 38, 30)";
    // The colours follow the order of the grades array, with the empty grade last and red. The
    // quotes at both ends make the match exact: one more or one fewer grade cell would fail it.
    EXPECT_TRUE(contains(dom, "data-colours=\"" + green + ";" + green + ";" + amber + ";" + red +
                                  ";" + red + ";" + red + "\""))
        << dom.substr(dom.find("data-colours"), 200);
}

}  // namespace
}  // namespace genestitch
