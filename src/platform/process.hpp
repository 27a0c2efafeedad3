#pragma once
#include <string>

namespace genestitch {

// Makes `folder` the working folder of the process; false when it cannot be entered.
bool enter_folder(const std::string& folder);

// Where a console window closes with the process (Windows), waits for Enter first, so that a
// message can be read; elsewhere does nothing.
void wait_before_window_closes();

// Whether standard error is a terminal a person watches (not a pipe or a file).
bool stderr_is_terminal();

}  // namespace genestitch
