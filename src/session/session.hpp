#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "io/workspace.hpp"

namespace genestitch {

inline constexpr std::string_view kExitPrompt = "\n输入回车退出程序: ";
inline constexpr std::string_view kContinuePrompt = "\n输入回车继续程序: ";

// What every step talks through: the console, the run log, the working folder and the clock.
// The run implements it over the real ones, the tests over scripted ones.
class Session {
  public:
    virtual ~Session() = default;

    // The text and a line end.
    virtual void print(std::string_view text) = 0;
    // Shows the prompt and returns the typed line; throws InputEnded when input has ended.
    virtual std::string prompt(std::string_view text) = 0;
    // A prompt whose answer is ignored and after which the run ends: end of input counts as Enter.
    virtual void final_prompt(std::string_view text) = 0;
    // A prompt that the command line has already answered: shown as it is when typed, no line
    // read.
    virtual void answered_prompt(std::string_view text) = 0;

    // Run log lines: timestamp + message, a given timestamp + message, the message alone.
    virtual void log(std::string_view message) = 0;
    virtual void log_at(const std::string& stamp, std::string_view message) = 0;
    virtual void log_untimed(std::string_view message) = 0;
    // Starts a log line with a timestamp; what follows is written by the next log call.
    virtual void begin_timed_log_line() = 0;
    virtual std::string stamp_now() = 0;
    // The timestamp of the most recent timed log line.
    virtual const std::string& last_stamp() const = 0;

    virtual const Workspace& files() const = 0;
    virtual std::tm now() = 0;  // local time

    // How far a long piece of work has come, for a person watching; shown or not as the session
    // decides, and never part of the console text or the log.
    struct Progress {
        std::string_view task;    // a file name or a gene ID
        std::uint64_t done = 0;   // bytes of the file, or attempts
        std::uint64_t total = 0;  // the same, 0 when unknown
        std::uint64_t reads = 0;  // reads so far, when reading a file
        bool attempts = false;    // done and total count attempts, not bytes
    };
    virtual void progress(const Progress&) {}
    // The work is over: its line goes.
    virtual void progress_done() {}
    // A line on standard error about something that went wrong beside the run, never part of
    // what the run prints.
    virtual void warn(std::string_view) {}

    // One event in both of its forms: printed, then logged.
    void report(std::string_view console_text, std::string_view log_message);
    // The event whose log form is its console form behind a blank.
    void say(std::string_view message);
    // Reports a fatal input problem and stops the run (the driver shows the exit prompt).
    [[noreturn]] void stop(std::string_view console_text, std::string_view log_message);
    // The stop of every reader whose input is not UTF-8.
    [[noreturn]] void stop_not_utf8(std::string_view name_in_effect);
    // The stop of every reader whose compressed input cannot be decompressed.
    [[noreturn]] void stop_damaged_input(std::string_view name_in_effect);
    // The stop of a run whose input changed since it was first read; `when` says where the run
    // found it.
    [[noreturn]] void stop_changed_input(std::string_view name_in_effect, std::string_view when);
};

}  // namespace genestitch
