#include "app/progress_line.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/run_session.hpp"
#include "support/gzip_data.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const Session::Progress kHalfway{"r.fq.gz", 500'000'000, 1'000'000'000, 2'000'000, false};

TEST(ProgressLine, AppearsAfterASecondAtMostFourTimesASecond) {
    FixedClock clock;
    std::ostringstream terminal;
    ProgressLine line(clock, terminal, true);
    int flushed = 0;
    auto update = [&](double at) {
        clock.elapsed = at;
        line.update(kHalfway, [&] {
            ++flushed;
            return true;
        });
    };
    update(0);
    update(0.9);
    EXPECT_EQ(terminal.str(), "");
    update(1.1);
    EXPECT_EQ(terminal.str(), "\rr.fq.gz: 500 MB/1.00 GB, 1.82 M reads/s\x1b[K");
    EXPECT_EQ(flushed, 1);  // the console's text went out first
    update(1.2);
    EXPECT_EQ(flushed, 1);  // too soon to draw again
    update(1.4);
    EXPECT_EQ(flushed, 2);
    terminal.str("");
    line.clear();
    EXPECT_EQ(terminal.str(), "\r\x1b[K");
    update(1.45);  // drawn again at once after being cleared
    EXPECT_EQ(flushed, 3);
    terminal.str("");
    line.done();
    update(1.5);  // new work: its own second first
    EXPECT_EQ(terminal.str(), "\r\x1b[K");
}

// A terminal still showing earlier text: the line waits for it rather than the work for the
// terminal, and is drawn at the first update that finds it caught up.
TEST(ProgressLine, WaitsForASlowTerminalWithoutHoldingTheWork) {
    FixedClock clock;
    std::ostringstream terminal;
    ProgressLine line(clock, terminal, true);
    bool caught_up = false;
    for (const double at : {0.0, 1.1, 1.15}) {
        clock.elapsed = at;
        line.update(kHalfway, [&] { return caught_up; });
    }
    EXPECT_EQ(terminal.str(), "");
    caught_up = true;
    clock.elapsed = 1.2;
    line.update(kHalfway, [&] { return caught_up; });
    EXPECT_NE(terminal.str(), "");
}

TEST(ProgressLine, TimeLeftAndAttempts) {
    FixedClock clock;
    std::ostringstream terminal;
    ProgressLine line(clock, terminal, true);
    clock.elapsed = 10;
    line.update({"g", 0, 4095, 0, true}, [] { return true; });
    clock.elapsed = 12;
    EXPECT_EQ(line.text({"g", 1365, 4095, 0, true}, 12),
              "g: 1365/4095 次组合拼接 attempts, 剩余 0:04 left");
}

TEST(ProgressLine, NothingWhereNoTerminalWatches) {
    FixedClock clock;
    std::ostringstream terminal;
    ProgressLine line(clock, terminal, false);
    for (double at : {0.0, 2.0, 5.0}) {
        clock.elapsed = at;
        line.update(kHalfway, [] { return true; });
    }
    line.done();
    EXPECT_EQ(terminal.str(), "");
}

TEST(ProgressLine, RunSessionClearsItBeforeItsOwnText) {
    TempFolder folder;
    ScriptedConsole console({});
    Workspace files(folder.path());
    FixedClock clock;
    std::ostringstream terminal;
    RunSession session(console, files, clock, terminal, true);
    session.progress(kHalfway);
    clock.elapsed = 2;
    session.progress(kHalfway);
    ASSERT_TRUE(terminal.str().ends_with("\x1b[K"));
    session.print("基于参考序列");
    // A drawn line also ends in the erase sequence, but with text before it. Only a cleared line
    // has the carriage return directly in front.
    EXPECT_TRUE(terminal.str().ends_with("\r\x1b[K"));
    EXPECT_EQ(console.output(), "基于参考序列\n");
}

// A long read of a compressed file through the real executable: the line shows on a terminal
// (a pseudo-terminal made by script), and never where standard error is a file.
TEST(ProgressLine, RealRunOnATerminalAndInAPipe) {
    SKIP_WITHOUT_POSIX_SHELL();
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "reading gigabytes under the sanitizers takes too long";
#endif
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "script (Debian package bsdutils) is not installed";
    TempFolder folder;
    folder.write("genes.fa", ">g\nATGGCTAGCTTACGGATCCGTAGCTAGGCTTACGATCGGATCCTAGC\n");
    std::string reads;
    while (reads.size() < (1 << 20))
        reads += "@x\n" + std::string(150, 'T') + "\n+\n" + std::string(150, 'F') + "\n";
    // Gzip members placed one after another unpack as one stream, so about 1 MB of text is
    // compressed once and repeated instead of compressing 4 GB.
    const std::string member = gzip_member(reads, 9);
    std::string file;
    for (int i = 0; i < 4000; ++i) file += member;  // 4 GB of reads that hit nothing
    folder.write("r.fq.gz", file);
    const std::string here = "cd '" + folder.path().string() + "' && ";
    // The -e option makes script return the exit status of the command it runs, which the check on
    // the next statement needs.
    const std::string on_terminal = here + "printf 'T\\n\\n' | script -qfec '" + GENESTITCH_BINARY +
                                    "' /dev/null > terminal.out 2>&1";
    ASSERT_EQ(std::system(on_terminal.c_str()), 0);
    const std::string seen = folder.read("terminal.out");
    EXPECT_TRUE(contains(seen, "r.fq.gz: ")) << seen;
    EXPECT_TRUE(contains(seen, " M reads/s")) << seen;
    const std::string in_pipe =
        here + "printf 'T\\n\\n' | '" + GENESTITCH_BINARY + "' 2> errors.out | cat > console.out";
    // The shell reports the status of cat here, so the finished run is recognised by its console
    // text below.
    ASSERT_EQ(std::system(in_pipe.c_str()), 0);
    EXPECT_EQ(folder.read("errors.out"), "");
    EXPECT_TRUE(
        contains(folder.read("console.out"), "基于参考序列在r.fq.gz中搜索到clean reads0条"));
}

}  // namespace
}  // namespace genestitch
