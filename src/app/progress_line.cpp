/*
 * Builds the text of the progress line and takes the line off the terminal. The text shows either
 * attempts made or bytes read with a read rate, followed by an estimate of the time left. That
 * estimate rests on the start time and starting amount that update() noted when the work began.
 */
#include "app/progress_line.hpp"

#include <cstdio>

namespace genestitch {

namespace {

std::string amount(std::uint64_t bytes) {
    char buffer[32];
    // Units are decimal: 1,500,000,000 bytes give "1.50 GB", 250,000,000 give "250 MB".
    if (bytes >= 1'000'000'000)
        std::snprintf(buffer, sizeof buffer, "%.2f GB", static_cast<double>(bytes) / 1e9);
    else
        std::snprintf(buffer, sizeof buffer, "%.0f MB", static_cast<double>(bytes) / 1e6);
    return buffer;
}

std::string duration(double seconds) {
    // Adding a half before truncating rounds to the nearest second: 125.6 becomes 126, shown as
    // "2:06". Minutes run on past 60.
    const auto s = static_cast<long long>(seconds + 0.5);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", s / 60, s % 60);
    return buffer;
}

}  // namespace

std::string ProgressLine::text(const Session::Progress& p, double now) const {
    const double elapsed = now - started_;
    std::string out(p.task);
    out += ": ";
    if (p.attempts) {
        out.append(std::to_string(p.done)).append("/").append(std::to_string(p.total));
        out += " 次组合拼接 attempts";
    } else {
        out += amount(p.done);
        if (p.total > 0) out.append("/").append(amount(p.total));
        char rate[48];
        std::snprintf(rate, sizeof rate, ", %.2f M reads/s",
                      elapsed > 0 ? static_cast<double>(p.reads) / elapsed / 1e6 : 0.0);
        out += rate;
    }
    // Only what was gained since the line started counts towards the pace. Going from 100 to 300
    // of 700 in 10 seconds leaves 400 at 200 per 10 seconds, so "0:20". Without a gain there is no
    // estimate, which also avoids dividing by zero.
    const std::uint64_t gained = p.done > first_done_ ? p.done - first_done_ : 0;
    if (p.total > p.done && gained > 0) {
        const double left =
            elapsed * static_cast<double>(p.total - p.done) / static_cast<double>(gained);
        out.append(", 剩余 ").append(duration(left)).append(" left");
    }
    return out;
}

void ProgressLine::clear() {
    if (!visible_) return;
    terminal_ << "\r\x1b[K" << std::flush;
    visible_ = false;
    last_drawn_ = -1;  // drawn again at the next update
}

void ProgressLine::done() {
    clear();
    // The next update() then counts as new work, with its own start time, baseline and delay.
    running_ = false;
}

}  // namespace genestitch
