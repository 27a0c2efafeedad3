#pragma once
#include <string>
#include <vector>

namespace genestitch {

// The program's arguments after its name, as UTF-8 whatever the system's code page.
std::vector<std::string> program_arguments(int argc, char** argv);

// Makes `folder` the working folder of the process; false when it cannot be entered.
bool enter_folder(const std::string& folder);

// Whether standard error is a terminal a person watches (not a pipe or a file).
bool stderr_is_terminal();

}  // namespace genestitch
