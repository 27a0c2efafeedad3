#include "platform/process.hpp"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace genestitch {

bool enter_folder(const std::string& folder) {
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return !error;
}

void wait_before_window_closes() {}

bool stderr_is_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace genestitch
