#pragma once
#include <ostream>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/workspace.hpp"

namespace genestitch {

// The whole run in the working folder, both passes, every stop. Always returns exit status 0.
// Progress of long work goes to `progress_to` when `progress_shown`.
int run_genestitch(Console& console, Workspace& files, Clock& clock, std::ostream& progress_to,
                   bool progress_shown);
// The same, showing no progress.
int run_genestitch(Console& console, Workspace& files, Clock& clock);

}  // namespace genestitch
