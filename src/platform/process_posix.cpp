#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/file_system.hpp"
#include "platform/process.hpp"

namespace genestitch {

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool enter_folder(const std::string& folder) {
    std::error_code error;
    std::filesystem::current_path(path_from_utf8(folder), error);
    return !error;
}

bool stderr_is_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace genestitch
