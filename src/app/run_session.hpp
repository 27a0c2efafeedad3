#pragma once
#include <ostream>

#include "app/progress_line.hpp"
#include "app/run_log.hpp"
#include "io/workspace.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "session/session.hpp"

namespace genestitch {

// The session of a real run: the user's console, the working folder, the local clock and the run
// log the driver opens and closes.
class RunSession : public Session {
  public:
    // `progress_to` is standard error: warnings go there, and progress when it is a terminal.
    RunSession(Console& console, Workspace& files, Clock& clock, std::ostream& progress_to,
               bool progress_shown)
        : console_(console),
          files_(files),
          clock_(clock),
          log_(clock),
          errors_(progress_to),
          progress_(clock, progress_to, progress_shown) {}

    void print(std::string_view text) override;
    std::string prompt(std::string_view text) override;
    void final_prompt(std::string_view text) override;
    void answered_prompt(std::string_view text) override { show_prompt(text); }
    // The same without the run log's flush, for when even that has failed.
    void final_prompt_without_log(std::string_view text);

    void log(std::string_view message) override { log_.line(message); }
    void log_at(const std::string& stamp, std::string_view message) override {
        log_.line_at(stamp, message);
    }
    void log_untimed(std::string_view message) override { log_.untimed(message); }
    void begin_timed_log_line() override { log_.begin_timed_line(); }
    std::string stamp_now() override { return log_.stamp_now(); }
    const std::string& last_stamp() const override { return log_.last_stamp(); }

    const Workspace& files() const override { return files_; }
    std::tm now() override { return clock_.now(); }

    void progress(const Progress& progress) override {
        progress_.update(progress, [this] { return console_.try_flush(); });
    }
    void progress_done() override { progress_.done(); }
    void warn(std::string_view text) override;

    RunLog& run_log() { return log_; }

  private:
    void show_prompt(std::string_view text);
    void show_on_console(std::string_view text);

    Console& console_;
    Workspace& files_;
    Clock& clock_;
    RunLog log_;
    std::ostream& errors_;
    ProgressLine progress_;
};

}  // namespace genestitch
