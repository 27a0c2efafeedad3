#pragma once
// Whole runs of the tool in a temporary folder, with scripted answers and a fixed clock.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "run/clock.hpp"
#include "run/console.hpp"
#include "run/driver.hpp"
#include "run/files.hpp"
#include "run/session.hpp"

namespace genestitch::testing {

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
        std::string pattern =
            (std::filesystem::temp_directory_path() / "genestitch-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path_ / name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::filesystem::path path_;
};

struct RunResult {
    std::string console;
    std::size_t prompts;
};

inline RunResult run_tool(const TempFolder& folder, std::vector<std::string> answers) {
    ScriptedConsole console(std::move(answers));
    SortedWorkspace files(folder.path());
    FixedClock clock;
    run_genestitch(console, files, clock);
    return {console.output(), console.prompts()};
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


// A session with an open run log in a temporary folder, for driving one step directly.
class StepHarness {
  public:
    explicit StepHarness(std::vector<std::string> answers = {})
        : console_(std::move(answers)), files_(folder_.path()), session_(console_, files_, clock_) {
        session_.log().open(files_);
    }
    Session& session() { return session_; }
    const TempFolder& folder() const { return folder_; }
    const std::string& console() const { return console_.output(); }
    std::vector<std::string> log() {
        session_.log().flush();
        return lines_of(folder_.read("00_日志.txt"));
    }

  private:
    TempFolder folder_;
    ScriptedConsole console_;
    SortedWorkspace files_;
    FixedClock clock_;
    Session session_;
};

}  // namespace genestitch::testing
