#pragma once
#include "run/clock.hpp"
#include "run/console.hpp"
#include "run/files.hpp"

namespace genestitch {

inline constexpr int kSliceLengths[] = {18, 21};  // `PANDUAN`

// The whole run in the working folder, both passes, every stop. Always returns exit status 0.
int run_genestitch(Console& console, Workspace& files, Clock& clock);

}  // namespace genestitch
