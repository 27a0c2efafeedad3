#pragma once
#include <string>
#include <string_view>

#include "run/clock.hpp"
#include "run/console.hpp"
#include "run/files.hpp"
#include "run/run_log.hpp"

namespace genestitch {

inline constexpr std::string_view kExitPrompt = "\n输入回车退出程序: ";
inline constexpr std::string_view kContinuePrompt = "\n输入回车继续程序: ";

// What every step talks through: the console, the working folder, the clock and the run log.
class Session {
  public:
    Session(Console& console, Workspace& files, Clock& clock)
        : console_(console), files_(files), clock_(clock), log_(clock) {}

    Console& console() { return console_; }
    const Workspace& files() const { return files_; }
    Clock& clock() { return clock_; }
    RunLog& log() { return log_; }

    // The text and a line end.
    void print(std::string_view text);
    // Shows the prompt and returns the answer; throws InputEnded when input has ended.
    std::string prompt(std::string_view text);
    // A prompt whose answer is ignored and after which the run ends: end of input counts as Enter.
    void final_prompt(std::string_view text);
    // Prints and logs a fatal input problem and stops the run (the driver shows the exit prompt).
    [[noreturn]] void stop(std::string_view console_text, std::string_view log_message);

  private:
    void show_prompt(std::string_view text);
    Console& console_;
    Workspace& files_;
    Clock& clock_;
    RunLog log_;
};

}  // namespace genestitch
