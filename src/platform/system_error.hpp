#pragma once
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace genestitch {

// What failed, on which file, and the system's reason, for the failure handler to show.
inline std::runtime_error system_error(const std::string& what, const std::string& name) {
    return std::runtime_error(what + "：" + name + "（" + std::strerror(errno) + "）");
}

}  // namespace genestitch
