// An input that changes under the run stops it, naming the file and where the change was seen;
// nothing of the two versions is mixed into results.
#include "app/input_versions.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "app/driver.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const std::string& kGene = kNinetyLetterGene;

// Six records with the same 60 letters, told apart by the number after the prefix: "@r" gives @r0
// to @r5. Callers put the "@" in the prefix themselves.
std::string reads_of_the_gene(const std::string& prefix) {
    std::string reads;
    for (int i = 0; i < 6; ++i)
        reads += fastq_record(prefix + std::to_string(i), kGene.substr(0, 60));
    return reads;
}

// Calls `at_end` once, when the file's reading first comes to its end: a copy still under way.
class SourceWithEnd : public ByteSource {
  public:
    SourceWithEnd(std::unique_ptr<ByteSource> inner, std::function<void()> at_end)
        : inner_(std::move(inner)), at_end_(std::move(at_end)) {}
    std::size_t read(char* into, std::size_t size) override {
        const std::size_t got = inner_->read(into, size);
        // The callback is emptied before it is called, so further reads at the end of the file
        // don't repeat the change. It runs after the last bytes were handed on and before the
        // caller learns of the end: what was read is wholly the old version, and a look at the
        // file after that meets the new one.
        if (got == 0 && at_end_) std::exchange(at_end_, nullptr)();
        return got;
    }
    const std::string& name() const override { return inner_->name(); }
    std::uint64_t bytes_read() const override { return inner_->bytes_read(); }
    std::uint64_t size() const override { return inner_->size(); }
    std::optional<FileStamp> stamp() const override { return inner_->stamp(); }

  private:
    std::unique_ptr<ByteSource> inner_;
    std::function<void()> at_end_;
};

// Changes the folder when the reading of `file` first ends, or at the end-of-pass prompt.
class ChangingWorkspace : public SortedWorkspace {
  public:
    ChangingWorkspace(const std::filesystem::path& dir, std::string file,
                      std::function<void()> change)
        : SortedWorkspace(dir), file_(std::move(file)), change_(std::move(change)) {}
    std::unique_ptr<ByteSource> open_input(std::string_view name) const override {
        auto input = SortedWorkspace::open_input(name);
        // Once the change has been handed to a source, `change_` is empty and later openings of
        // the same file get the plain input. So the change is tied to the first opening of
        // `file_`, not to a later pass over it.
        if (!input || name != file_ || !change_) return input;
        return std::make_unique<SourceWithEnd>(std::move(input), std::exchange(change_, nullptr));
    }

  private:
    std::string file_;
    // Mutable because open_input is const, yet has to give the callback away.
    mutable std::function<void()> change_;
};

class PromptConsole : public ScriptedConsole {
  public:
    PromptConsole(std::vector<std::string> answers, std::function<void()> at_end_of_pass)
        : ScriptedConsole(std::move(answers)), at_end_of_pass_(std::move(at_end_of_pass)) {}
    std::optional<std::string> read_line() override {
        // The prompt is recognised by the end of the output so far, before an answer is returned,
        // so the folder has changed by the time the run goes on. Unlike the source's callback this
        // one is not emptied: it would run again at a second such prompt.
        if (at_end_of_pass_ && output().ends_with("或输入回车进行验证: ")) at_end_of_pass_();
        return ScriptedConsole::read_line();
    }

  private:
    std::function<void()> at_end_of_pass_;
};

// Moves the modification time two seconds on and leaves the bytes and the size alone, so the time
// is the one sign of a change. The step is large enough to show where a file system keeps whole
// seconds. Throws if the file is missing.
void touch(const TempFolder& folder, const std::string& name) {
    const auto path = folder.path() / path_from_utf8(name);
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
}

struct Change {
    const char* what;
    std::string changed;           // the file named
    std::string read_with_change;  // the file whose reading's end makes the change, or none
    std::vector<std::string> answers;
    std::function<void(const TempFolder&)> change;
    const char* seen;  // how the message says where it was found
};

TEST(InputVersions, AChangedInputStopsTheRunNamingTheFile) {
    // Writes the six original reads again and one more, so the size grows too and the change shows
    // even if both writings get the same time.
    const auto appended = [](const TempFolder& f) {
        f.write("r1.fq", reads_of_the_gene("@r") + fastq_record("@late", kGene.substr(5, 60)));
    };
    // The last field of each row sets the moment of discovery: on opening a file again, on
    // finishing it, or at the end of the stage. The last two rows change a file other than the one
    // being read, so the check on finishing that one can't find it.
    const Change changes[] = {
        {"clean data rewritten before the verification pass",
         "r1.fq",
         "",
         {"", "", ""},
         appended,
         "再次读取该文件时"},
        {"clean data only touched",
         "r1.fq",
         "",
         {"", "", ""},
         [](const TempFolder& f) { touch(f, "r1.fq"); },
         "再次读取该文件时"},
        {"reference edited",
         "ref.fa",
         "",
         {"", "", ""},
         [](const TempFolder& f) { f.write("ref.fa", ">G\n" + kGene + "A\n"); },
         "再次读取该文件时"},
        {"clean data still being copied", "r1.fq", "r1.fq", {"", "", ""}, appended, "读完该文件时"},
        {"still being copied, extract-only", "r1.fq", "r1.fq", {"T"}, appended, "读完该文件时"},
        {"one file changed while the next is read",
         "r1.fq",
         "r2.fq",
         {"", "", ""},
         [](const TempFolder& f) { touch(f, "r1.fq"); },
         "本阶段结束时"},
        {"the reference removed while the clean data is read",
         "ref.fa",
         "r2.fq",
         {"", "", ""},
         [](const TempFolder& f) { std::filesystem::remove(f.path() / "ref.fa"); },
         "本阶段结束时"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.write("ref.fa", ">G\n" + kGene + "\n");
        folder.write("r1.fq", reads_of_the_gene("@r"));
        folder.write("r2.fq", reads_of_the_gene("@s"));
        const bool while_reading = !c.read_with_change.empty();
        // Each row makes its change by one route. When `read_with_change` names a file, the
        // workspace makes it and the prompt's callback does nothing; otherwise the change would be
        // applied a second time at the prompt.
        PromptConsole console(c.answers, [&] {
            if (!while_reading) c.change(folder);
        });
        ChangingWorkspace files(folder.path(), c.read_with_change, [&] { c.change(folder); });
        FixedClock clock;
        std::ostream nowhere(nullptr);
        EXPECT_EQ(run_genestitch(console, files, clock, nowhere, false), kRunFailed);
        const std::string message = "请注意\"" + c.changed + "\"文件在运行期间发生了变化（" +
                                    c.seen + "发现其大小或修改时间与首次读取时不同）";
        // Exactly once: a change noticed at one check must not be reported again by a later one as
        // the run ends.
        EXPECT_EQ(occurrences(console.output(), message), 1u) << console.output();
        EXPECT_TRUE(console.output().ends_with(std::string(kExitPrompt)));
        // The log and the report carry the file name without the quotation marks the console puts
        // round it, hence the separate texts.
        EXPECT_TRUE(contains(folder.read("00_日志.txt"),
                             " 请注意" + c.changed + "文件在运行期间发生了变化"));
        EXPECT_TRUE(contains(folder.read("00_报告.html"), c.changed + "文件在运行期间发生了变化"));
        // The verification pass never added what it found in the changed version.
        EXPECT_FALSE(contains(folder.read(std::string(kAllResultsName)), "(验证)"));
    }
}

}  // namespace
}  // namespace genestitch
