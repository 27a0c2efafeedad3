// Whole runs on a disk that fills at one kind of write: the run ends in order, says which file
// failed and why, and no result written before is lost.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/driver.hpp"
#include "app/run_log.hpp"
#include "report/answers.hpp"
#include "report/html_report.hpp"
#include "report/mutation_summary.hpp"
#include "report/variant_file.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// The folder as a full disk shows it: the chosen file is created, and its n-th creation takes no
// byte (every write fails with ENOSPC, as on /dev/full). Other files are written as usual.
class FillingWorkspace : public SortedWorkspace {
  public:
    FillingWorkspace(const std::filesystem::path& dir, std::function<bool(std::string_view)> fills,
                     int at_creation)
        : SortedWorkspace(dir), fills_(std::move(fills)), at_creation_(at_creation) {}
    OutputFile create(std::string_view name) const override {
        return filled_at_its_turn(SortedWorkspace::create(name), name);
    }
    OutputFile create_afresh(std::string_view name) const override {
        return filled_at_its_turn(SortedWorkspace::create_afresh(name), name);
    }

  private:
    OutputFile filled_at_its_turn(OutputFile file, std::string_view name) const {
        if (!fills_(name) || ++creations_ != at_creation_) return file;
        file.close();
        return OutputFile::adopt(::open("/dev/full", O_WRONLY | O_CLOEXEC), std::string(name));
    }
    std::function<bool(std::string_view)> fills_;
    int at_creation_;
    mutable int creations_ = 0;
};

struct FillPoint {
    const char* what;
    std::function<bool(std::string_view)> fills;
    int at_creation;
    bool ends_run = true;  // false where the run goes on without the file
};

const std::string kNoSpace = "（No space left on device）";

std::string run_on_filling_disk(const TempFolder& folder, const FillPoint& point) {
    ScriptedConsole console({"", ""});
    FillingWorkspace files(folder.path(), point.fills, point.at_creation);
    FixedClock clock;
    run_genestitch(console, files, clock);
    return console.output();
}

TEST(FullDisk, EveryKindOfWriteEndsTheRunInOrderAndKeepsWhatWasWritten) {
    const auto named = [](std::string name) {
        return [name](std::string_view n) { return n == name; };
    };
    const std::string reliable_tmp = std::string(kReliableResultsName) + ".tmp";
    const std::string all_tmp = std::string(kAllResultsName) + ".tmp";
    const FillPoint points[] = {
        {"extraction file",
         [](std::string_view n) { return n.ends_with("_（clean_reads_提取）.txt.tmp"); }, 1},
        {"merged reads file",
         [](std::string_view n) { return n.starts_with("00_clean_reads_合并"); }, 1},
        {"first checkpoint", named(reliable_tmp), 1},
        {"a later checkpoint", named(reliable_tmp), 3},
        {"first pass's results", named(all_tmp), 1},
        {"verification pass's results", named(all_tmp), 2},
        {"run log", named(std::string(kRunLogName)), 1},
        {"report", named(std::string(kReportName) + ".tmp"), 2},
        {"mutation table", named(std::string(kMutationSummaryName) + ".tmp"), 3},
        {"VCF", named(std::string(kVariantFileName) + ".tmp"), 3},
        {"conclusion sequences", named(std::string(kConclusionSequencesName) + ".tmp"), 3},
    };
    std::string finished_results;  // the all-results file of a run that met no full disk
    {
        TempFolder folder;
        copy_bundled_example(folder);
        run_on_filling_disk(folder, {"none", [](std::string_view) { return false; }, 1, false});
        finished_results = folder.read(std::string(kAllResultsName));
    }
    for (const FillPoint& point : points) {
        SCOPED_TRACE(point.what);
        TempFolder folder;
        copy_bundled_example(folder);
        const std::string console = run_on_filling_disk(folder, point);
        if (point.ends_run) {
            // Reported once, naming the file it could not write.
            EXPECT_EQ(occurrences(console, "发生了一个错误: "), 1u) << console;
            EXPECT_TRUE(contains(console, "无法写入文件：")) << console;
            EXPECT_TRUE(contains(console, kNoSpace)) << console;
            EXPECT_TRUE(console.ends_with(std::string(kExitPrompt))) << console;
        } else {
            EXPECT_TRUE(console.ends_with("所有程序运行完毕，输入回车退出程序: \n\n"));
        }
        // Whatever the result files hold is whole: one header, complete records, no .tmp left.
        for (const std::string& name : folder.names()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
        const std::string reliable = folder.read(std::string(kReliableResultsName));
        EXPECT_TRUE(reliable.empty() || reliable.starts_with("拼接结果较可靠的序列：\n"))
            << reliable;
        EXPECT_EQ(lines_of(reliable).size() % 2, reliable.empty() ? 0u : 1u);
        if (std::string(point.what) == "verification pass's results") {
            // The first pass's file stays as it was written.
            const std::string all = folder.read(std::string(kAllResultsName));
            EXPECT_TRUE(all.starts_with("所有拼接结果：\n"));
            EXPECT_FALSE(contains(all, "(验证)"));
            EXPECT_TRUE(contains(finished_results, "(验证)"));
            EXPECT_TRUE(finished_results.starts_with(all.substr(0, all.find("\n>") + 1)));
        }
    }
}

TEST(FullDisk, AFailedRunLogIsShownWithItsNameAndNotWrittenAgain) {
    TempFolder folder;
    copy_bundled_example(folder);
    const std::string console = run_on_filling_disk(
        folder, {"run log", [](std::string_view n) { return n == kRunLogName; }, 1, true});
    EXPECT_TRUE(contains(console, "发生了一个错误: 无法写入文件：00_日志.txt" + kNoSpace))
        << console;
    EXPECT_TRUE(folder.read(std::string(kRunLogName)).empty());
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

using namespace genestitch::testing;

// The real program on a disk too small for the bundled example's outputs, at several sizes so
// that it fills at different writes.
TEST(FullDisk, TheProgramOnATinyDiskReachesItsExitPrompt) {
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "this machine does not let a test mount a file system of its own";
    TempFolder folder;
    copy_bundled_example(folder);
    for (const char* size : {"700k", "1100k", "1452k"}) {
        SCOPED_TRACE(size);
        const std::string disk = utf8_of(folder.path() / ("disk" + std::string(size)));
        std::filesystem::create_directory(disk);
        const std::string command = "cd '" + utf8_of(folder.path()) +
                                    "' && unshare -rm sh -c \"mount -t tmpfs -o size=" + size +
                                    " tmpfs '" + disk + "' && cp genes.fa reads_A.fq reads_B.fq '" +
                                    disk + "' && cd '" + disk + "' && printf '\\n\\n\\n\\n' | '" +
                                    GENESTITCH_BINARY +
                                    "' > ../console.out 2>&1; echo \\$? > ../status.out\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string console = folder.read("console.out");
        EXPECT_FALSE(contains(console, "terminate called")) << console;
        EXPECT_NE(folder.read("status.out"), "134\n");
        EXPECT_TRUE(console.ends_with(std::string(kExitPrompt)) ||
                    console.ends_with("所有程序运行完毕，输入回车退出程序: \n\n"))
            << console.substr(console.size() - std::min<std::size_t>(300, console.size()));
    }
}

}  // namespace
}  // namespace genestitch
