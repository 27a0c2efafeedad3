#pragma once
// Whole runs of the tool in a temporary folder, with scripted answers and a fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "io/workspace.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "session/session.hpp"
#include "session/stops.hpp"

// Tests that drive the real program through a POSIX shell. The Windows build's program is run end
// to end under Wine by scripts/check-windows-run.sh instead.
#ifdef _WIN32
#define SKIP_WITHOUT_POSIX_SHELL() GTEST_SKIP() << "drives the program through a POSIX shell"
#else
#include <sys/wait.h>
#define SKIP_WITHOUT_POSIX_SHELL() (void)0
#endif

namespace genestitch::testing {

// The exit status of a command that std::system ran.
inline int exit_status_of(int system_result) {
#ifdef _WIN32
    return system_result;
#else
    return WEXITSTATUS(system_result);
#endif
}

// Windows gives a folder the size 0, so a folder named like an input is always the smallest
// candidate there; ext4 gives it 4096.
#ifdef _WIN32
inline constexpr bool kFoldersAreSmallest = true;
#else
inline constexpr bool kFoldersAreSmallest = false;
#endif

// A written text file with LF line ends. Where the system's line end is CR LF, every line end
// must be one and no CR may stand alone.
inline std::string text_with_lf(std::string text) {
    if constexpr (kTextLineEnd == "\n") return text;
    std::string lf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ADD_FAILURE() << "a line ends in LF alone at byte " << i;
        if (text[i] != '\r') {
            lf += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            lf += '\n';
            ++i;
        } else {
            ADD_FAILURE() << "a CR without LF at byte " << i;
        }
    }
    return lf;
}

class ScriptedConsole : public Console {
  public:
    explicit ScriptedConsole(std::vector<std::string> answers) : answers_(std::move(answers)) {}
    void write(std::string_view text) override { output_.append(text); }
    void flush() override {}
    std::optional<std::string> read_line() override {
        ++prompts_;
        if (next_ >= answers_.size()) return std::nullopt;
        return answers_[next_++];
    }
    const std::string& output() const { return output_; }
    std::size_t prompts() const { return prompts_; }

  private:
    std::vector<std::string> answers_;
    std::size_t next_ = 0;
    std::size_t prompts_ = 0;
    std::string output_;
};

class FixedClock : public Clock {
  public:
    std::tm now() override {
        std::tm t{};
        t.tm_year = 2025 - 1900;
        t.tm_mon = 2;
        t.tm_mday = 14;
        t.tm_hour = 9;
        t.tm_min = 5;
        t.tm_sec = 3;
        return t;
    }
    double seconds() override { return elapsed; }
    double elapsed = 0;  // set by the tests that watch time pass
};
inline constexpr const char* kStamp = "2025-03-14 09:05:03";

// Lists names sorted, so that file numbering is the same on every file system.
class SortedWorkspace : public Workspace {
  public:
    using Workspace::Workspace;
    std::vector<std::string> list_names() const override {
        auto names = Workspace::list_names();
        std::sort(names.begin(), names.end());
        return names;
    }
};

class TempFolder {
  public:
    TempFolder() {
        std::random_device seed;
        for (;;) {
            path_ =
                std::filesystem::temp_directory_path() / ("genestitch-" + std::to_string(seed()));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path_ / path_from_utf8(name), std::ios::binary) << content;
    }
    // A file the program wrote, its line ends read as LF.
    std::string read(const std::string& name) const { return text_with_lf(read_bytes(name)); }
    std::string read_bytes(const std::string& name) const {
        std::ifstream in(path_ / path_from_utf8(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(path_ / path_from_utf8(name));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.push_back(utf8_of(e.path().filename()));
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::filesystem::path path_;
};

// The bundled example's three input files.
inline void copy_bundled_example(const TempFolder& folder) {
    const std::filesystem::path examples =
        std::filesystem::path(GENESTITCH_TEST_DATA) / ".." / ".." / "examples";
    for (const char* name : {"genes.fa", "reads_A.fq", "reads_B.fq"})
        std::filesystem::copy_file(examples / name, folder.path() / name);
}

struct RunResult {
    std::string console;
    std::size_t prompts;
    int status;  // the process's exit status
};

inline RunResult run_tool(const TempFolder& folder, std::vector<std::string> answers,
                          const RunOptions& options = {}) {
    ScriptedConsole console(std::move(answers));
    SortedWorkspace files(folder.path());
    FixedClock clock;
    std::ostream nowhere(nullptr);
    const int status = run_genestitch(console, files, clock, nowhere, false, options);
    return {console.output(), console.prompts(), status};
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The run log without its three header lines.
inline std::vector<std::string> log_body(const TempFolder& folder) {
    auto lines = lines_of(folder.read("00_日志.txt"));
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min<std::size_t>(3, lines.size())));
    return lines;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// The combination search's attempts, by the line each one opens with.
inline std::size_t attempts_in(const std::string& console_or_log) {
    return occurrences(console_or_log, "参考以下突变位置进行序列拼接：");
}

// The session of one step driven on its own: scripted answers, console text and log lines kept
// in memory at the fixed time, files in a temporary folder.
class StepHarness : public Session {
  public:
    explicit StepHarness(std::vector<std::string> answers = {})
        : answers_(std::move(answers)), files_(folder_.path()) {}

    Session& session() { return *this; }
    const TempFolder& folder() const { return folder_; }
    const std::string& console() const { return console_; }
    // The complete log lines so far.
    std::vector<std::string> log_lines() const {
        return {log_.begin(), log_.end() - (log_.back().empty() ? 1 : 0)};
    }

    void print(std::string_view text) override { console_.append(text).append("\n"); }
    std::string prompt(std::string_view text) override {
        console_.append(text);
        if (next_ >= answers_.size()) throw InputEnded();
        return answers_[next_++];
    }
    void final_prompt(std::string_view text) override {
        console_.append(text);
        if (next_ < answers_.size()) ++next_;
    }
    void answered_prompt(std::string_view text) override { console_.append(text); }
    void log(std::string_view message) override { log_at(kStamp, message); }
    void log_at(const std::string& stamp, std::string_view message) override {
        log_untimed(stamp + std::string(message));
        last_stamp_ = stamp;
    }
    void log_untimed(std::string_view message) override {
        log_.back().append(message);
        log_.emplace_back();
    }
    void begin_timed_log_line() override {
        log_.back().append(kStamp);
        last_stamp_ = kStamp;
    }
    std::string stamp_now() override { return kStamp; }
    const std::string& last_stamp() const override { return last_stamp_; }
    const Workspace& files() const override { return files_; }
    std::tm now() override { return FixedClock().now(); }

  private:
    TempFolder folder_;
    std::vector<std::string> answers_;
    std::size_t next_ = 0;
    SortedWorkspace files_;
    std::string console_;
    std::vector<std::string> log_ = {""};
    std::string last_stamp_;
};

}  // namespace genestitch::testing
