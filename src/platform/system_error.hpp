#pragma once
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

// How a system call's failure travels: the platform call that fails takes the system's reason at
// once, as a std::error_code (errno in generic_category; on Windows GetLastError() in
// system_category), and hands it back; the caller that gives up throws a SystemFailure with it.

namespace genestitch {

// The reason errno holds now, for a call that reports through errno.
inline std::error_code errno_failure() {
    return {errno, std::generic_category()};
}

// The system's own wording of a reason, in UTF-8 (on Windows in the system's language).
std::string reason_text(const std::error_code& reason);

// What failed, on which file, and the system's reason, for the failure handler to show:
// "无法写入文件：x（No space left on device）".
class SystemFailure : public std::runtime_error {
  public:
    SystemFailure(const std::string& what, const std::string& name, std::error_code reason)
        : std::runtime_error(what + "：" + name + "（" + reason_text(reason) + "）"),
          reason_(reason) {}
    const std::error_code& reason() const { return reason_; }

  private:
    std::error_code reason_;
};

}  // namespace genestitch
