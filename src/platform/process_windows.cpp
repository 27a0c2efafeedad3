// windows.h must come first.
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on

#include <filesystem>
#include <system_error>

#include "platform/file_system.hpp"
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

bool enter_folder(const std::string& folder) {
    std::error_code error;
    std::filesystem::current_path(path_from_utf8(folder), error);
    return !error;
}

bool stderr_is_terminal() {
    return is_console(GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace genestitch
