// The exit status says whether a run did its work, for every way a run ends.
#include <gtest/gtest.h>

#include <functional>

#include "app/driver.hpp"
#include "support/gzip_data.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const std::string& kGene = kNinetyLetterGene;

std::string reads_of_the_gene() {
    std::string reads;
    // Offsets 0 to 5 give six reads of 60 letters. Equal lengths keep the read-length prompt away,
    // so the answers in the tests below cover just the start, the end of the first pass and the
    // final prompt.
    for (int i = 0; i < 6; ++i)
        reads +=
            fastq_record("@r" + std::to_string(i), kGene.substr(static_cast<std::size_t>(i), 60));
    return reads;
}

void good_folder(const TempFolder& folder) {
    // 94 bytes, less than the 360 letters of the reads alone, so ref.fa is the smallest file and
    // becomes the reference.
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    folder.write("r.fq", reads_of_the_gene());
}

TEST(ExitStatus, ZeroOnlyForARunThatDidItsWork) {
    const struct {
        const char* what;
        std::function<void(const TempFolder&)> prepare;
        std::vector<std::string> answers;
        int status;
    } cases[] = {
        {"both passes", good_folder, {"", "", ""}, kRunDone},
        {"both passes, input ended at the final prompt", good_folder, {"", ""}, kRunDone},
        {"extract-only finish", good_folder, {"T"}, kRunDone},
        {"empty folder: failure handler", [](const TempFolder&) {}, {}, kRunFailed},
        {"no clean data: orderly stop",
         [](const TempFolder& f) { f.write("ref.fa", ">G\n" + kGene + "\n"); },
         {},
         kRunFailed},
        {"reference not UTF-8: orderly stop",
         [](const TempFolder& f) {
             // 0xbb can only continue a UTF-8 character, never begin one, so the ID is invalid
             // from its first byte.
             f.write("ref.fa", ">\xbb\xf9\xd2\xf2\n" + kGene + "\n");  // GBK
             f.write("r.fq", reads_of_the_gene());
         },
         {},
         kRunFailed},
        {"damaged .gz clean data: orderly stop",
         [](const TempFolder& f) {
             f.write("ref.fa", ">G\n" + kGene + "\n");
             const std::string member = gzip_member(reads_of_the_gene() + reads_of_the_gene());
             // Just the 4-byte length at the end is missing: all the reads can be inflated, yet
             // the run must still count as failed.
             f.write("r.fq.gz", member.substr(0, member.size() - 4));
         },
         {""},
         kRunFailed},
        {"answers ran out at the start prompt", good_folder, {}, kRunFailed},
        {"answers ran out at the end of the first pass", good_folder, {""}, kRunFailed},
        {"typed name that cannot be opened",
         [](const TempFolder& f) {
             good_folder(f);
             std::filesystem::create_directory(f.path() / "a.fa");  // the smallest: the reference
         },
         {"no_such_file"},
         kRunFailed},
    };
    for (const auto& c : cases) {
        // A new folder per case keeps the results and logs of one run out of the next.
        TempFolder folder;
        c.prepare(folder);
        const RunResult run = run_tool(folder, c.answers);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.console;
    }
}

// A failure inside the extract-only finish: while the start prompt waits, the reliable-results
// file, which the finish removes, becomes a folder.
TEST(ExitStatus, AFailureInTheExtractOnlyFinishIsAFailure) {
    TempFolder folder;
    good_folder(folder);
    struct SwappingConsole : ScriptedConsole {
        explicit SwappingConsole(const TempFolder& f) : ScriptedConsole({"T"}), folder(f) {}
        std::optional<std::string> read_line() override {
            const auto reliable = folder.path() / path_from_utf8("00_拼接结果（较可靠）.txt");
            // The file has to go first, since create_directories fails where a plain file holds
            // the name. The folder inside matters as well: an empty folder could be removed like a
            // file, a filled one makes the removal fail.
            std::filesystem::remove_all(reliable);
            std::filesystem::create_directories(reliable / "inside");
            return ScriptedConsole::read_line();
        }
        const TempFolder& folder;
    } console(folder);
    SortedWorkspace files(folder.path());
    FixedClock clock;
    // run_tool takes a list of answers, so a console with behaviour of its own goes straight to
    // run_genestitch.
    EXPECT_EQ(run_genestitch(console, files, clock), kRunFailed);
    EXPECT_TRUE(contains(console.output(), "发生了一个错误: 无法删除文件")) << console.output();
}

TEST(ExitStatus, TheProgramsOwnStatus) {
    SKIP_WITHOUT_POSIX_SHELL();
    const auto status_in = [](const TempFolder& folder) {
        // Three newlines answer the same three prompts as the first case above. A pipeline's
        // status is that of its last command, here the program.
        const std::string command = "cd '" + utf8_of(folder.path()) +
                                    "' && printf '\\n\\n\\n' | '" + GENESTITCH_BINARY +
                                    "' > /dev/null 2>&1";
        // On POSIX std::system returns a wait status, in which exit code 1 reads as 256, so it is
        // decoded before the comparison.
        return exit_status_of(std::system(command.c_str()));
    };
    TempFolder done;
    good_folder(done);
    EXPECT_EQ(status_in(done), 0);
    TempFolder stopped;
    stopped.write("ref.fa", ">G\n" + kGene + "\n");
    EXPECT_EQ(status_in(stopped), 1);
}

}  // namespace
}  // namespace genestitch
