/*
 * Supplies local time, converted at most once for repeated calls within a second, a steady clock
 * for durations, and two text forms of a time.
 */
#include "platform/clock.hpp"

#include <chrono>

namespace genestitch {

std::tm SystemClock::now() {
    const std::time_t t = std::time(nullptr);
    if (t == converted_) return local_;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    converted_ = t;
    local_ = local;
    return local;
}

double SystemClock::seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {
std::string formatted(const std::tm& time, const char* format) {
    // The longer format yields 19 characters plus the terminating null. If a text did not fit,
    // strftime would return 0 and the result would be empty.
    char buffer[32];
    const auto n = std::strftime(buffer, sizeof buffer, format, &time);
    return std::string(buffer, n);
}
}  // namespace

std::string log_timestamp(const std::tm& time) {
    return formatted(time, "%Y-%m-%d %H:%M:%S");
}

std::string compact_timestamp(const std::tm& time) {
    return formatted(time, "%Y%m%d%H%M%S");
}

}  // namespace genestitch
