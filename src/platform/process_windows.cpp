// windows.h must come first.
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on

#include "platform/process.hpp"
#include "platform/windows_console.hpp"
#include "platform/windows_text.hpp"

namespace genestitch {

// argv holds the arguments in the ANSI code page, which loses Chinese folder names; the
// wide command line has them whole.
std::vector<std::string> program_arguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i) arguments.push_back(utf8_of_wide(wide[i]));
    LocalFree(wide);
    return arguments;
}

bool stderr_is_terminal() {
    return is_console(GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace genestitch
