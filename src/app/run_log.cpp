/*
 * Writes the run log through an optional output file that exists once open() has been called.
 * Writing needs the log to be open and throws otherwise, while flush() and close() do nothing
 * without a file.
 */
#include "app/run_log.hpp"

#include <stdexcept>

namespace genestitch {

void RunLog::open(const Workspace& files) {
    file_.emplace(files.create(kRunLogName));
}

OutputFile& RunLog::file() {
    if (!is_open()) throw std::runtime_error("运行日志已关闭");
    return *file_;
}

const std::string& RunLog::current_stamp() {
    const std::tm now = clock_.now();
    // Seconds are compared first because they differ soonest; the larger fields catch a same
    // second of another minute or day.
    if (stamp_.empty() || now.tm_sec != stamped_.tm_sec || now.tm_min != stamped_.tm_min ||
        now.tm_hour != stamped_.tm_hour || now.tm_mday != stamped_.tm_mday ||
        now.tm_mon != stamped_.tm_mon || now.tm_year != stamped_.tm_year) {
        stamp_ = log_timestamp(now);
        stamped_ = now;
    }
    return stamp_;
}

void RunLog::line_at(const std::string& stamp, std::string_view message) {
    // Fetched first, so that a closed log throws before last_stamp_ changes.
    OutputFile& out = file();
    out.write(stamp);
    out.line(message);
    last_stamp_ = stamp;
}

void RunLog::untimed(std::string_view message) {
    file().line(message);
}

void RunLog::begin_timed_line() {
    const std::string& stamp = current_stamp();
    file().write(stamp);
    last_stamp_ = stamp;
}

void RunLog::flush() {
    if (is_open()) file_->flush();
}

void RunLog::close() {
    if (file_) file_->close();
}

}  // namespace genestitch
