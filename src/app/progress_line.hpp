#pragma once
#include <ostream>
#include <string>

#include "platform/clock.hpp"
#include "session/session.hpp"

namespace genestitch {

// One line on a terminal that shows how long work is coming on: it appears once the work has
// run for more than a second, is redrawn in place at most four times a second, and is taken
// away before anything else is written and for good when the work is done.
class ProgressLine {
  public:
    ProgressLine(Clock& clock, std::ostream& terminal, bool enabled)
        : clock_(clock), terminal_(terminal), enabled_(enabled) {}

    // `before_drawing` runs first, so that text waiting for the console goes out before it; where
    // it says that some still waits (a slow terminal), the line is drawn at a later update
    // rather than the work waiting for the terminal.
    template <typename BeforeDrawing>
    void update(const Session::Progress& progress, const BeforeDrawing& before_drawing) {
        if (!enabled_) return;
        const double now = clock_.seconds();
        if (!running_) {
            running_ = true;
            started_ = now;
            first_done_ = progress.done;
            last_drawn_ = -1;
        }
        if (now - started_ < kDelay || (last_drawn_ >= 0 && now - last_drawn_ < kInterval)) return;
        if (!before_drawing()) return;
        terminal_ << '\r' << text(progress, now) << "\x1b[K" << std::flush;
        visible_ = true;
        last_drawn_ = now;
    }
    // Takes the line away, for something else to be written; the next update draws it again.
    void clear();
    void done();

    std::string text(const Session::Progress& progress, double now) const;

  private:
    static constexpr double kDelay = 1.0;
    static constexpr double kInterval = 0.25;
    Clock& clock_;
    std::ostream& terminal_;
    const bool enabled_;
    bool running_ = false;
    bool visible_ = false;
    double started_ = 0;
    double last_drawn_ = -1;
    std::uint64_t first_done_ = 0;
};

}  // namespace genestitch
