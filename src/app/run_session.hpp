#pragma once
#include "app/run_log.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/workspace.hpp"
#include "session/session.hpp"

namespace genestitch {

// The session of a real run: the user's console, the working folder, the local clock and the run
// log the driver opens and closes.
class RunSession : public Session {
  public:
    RunSession(Console& console, Workspace& files, Clock& clock)
        : console_(console), files_(files), clock_(clock), log_(clock) {}

    void print(std::string_view text) override;
    std::string prompt(std::string_view text) override;
    void final_prompt(std::string_view text) override;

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

    RunLog& run_log() { return log_; }
    Console& console() { return console_; }

  private:
    void show_prompt(std::string_view text);

    Console& console_;
    Workspace& files_;
    Clock& clock_;
    RunLog log_;
};

}  // namespace genestitch
