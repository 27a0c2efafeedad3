#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "io/workspace.hpp"
#include "platform/clock.hpp"

namespace genestitch {

inline constexpr std::string_view kRunLogName = "00_日志.txt";

// The run log: timed lines (timestamp + message), untimed lines, and the irregular forms
// (a timestamp with the message still to come).
class RunLog {
  public:
    explicit RunLog(Clock& clock) : clock_(clock) {}
    void open(const Workspace& files);
    bool is_open() const { return file_.has_value() && file_->is_open(); }

    std::string stamp_now() { return current_stamp(); }
    void line(std::string_view message) { line_at(current_stamp(), message); }
    void line_at(const std::string& stamp, std::string_view message);
    void untimed(std::string_view message);
    // Starts a line with a timestamp; what follows is written by the next call.
    void begin_timed_line();
    // The timestamp of the most recent timed line.
    const std::string& last_stamp() const { return last_stamp_; }
    void flush();
    void close();

  private:
    OutputFile& file();
    // The clock's time as a stamp, formatted anew only when the second changes: a deep run logs
    // millions of lines.
    const std::string& current_stamp();
    Clock& clock_;
    std::tm stamped_{};
    std::string stamp_;
    std::optional<OutputFile> file_;
    std::string last_stamp_;
};

}  // namespace genestitch
