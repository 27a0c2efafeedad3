#pragma once
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/workspace.hpp"

namespace genestitch {

// The whole run in the working folder, both passes, every stop. Always returns exit status 0.
int run_genestitch(Console& console, Workspace& files, Clock& clock);

}  // namespace genestitch
