#include "platform/process.hpp"

#include <filesystem>
#include <system_error>

#include "platform/file_system.hpp"

namespace genestitch {

// path_from_utf8 gives each system its own form of the name, so entering is the same on both.
bool enter_folder(const std::string& folder) {
    std::error_code error;
    std::filesystem::current_path(path_from_utf8(folder), error);
    return !error;
}

}  // namespace genestitch
