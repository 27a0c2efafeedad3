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

void RunLog::line_at(const std::string& stamp, std::string_view message) {
    OutputFile& out = file();
    out.write(stamp);
    out.line(message);
    last_stamp_ = stamp;
}

void RunLog::untimed(std::string_view message) {
    file().line(message);
}

void RunLog::begin_timed_line() {
    const std::string stamp = stamp_now();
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
