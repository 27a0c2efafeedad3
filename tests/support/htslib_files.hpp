#pragma once
// htslib opens files by narrow name, which on Windows is the ANSI code page's and cannot name our
// outputs' Chinese names: tests read a copy under an ASCII name.
#include <filesystem>
#include <string>

#include "support/run_harness.hpp"

namespace genestitch::testing {

inline std::string htslib_copy(const TempFolder& folder, const std::string& name,
                               const std::string& ascii_name) {
    const std::filesystem::path copy = folder.path() / ascii_name;
    std::filesystem::copy_file(folder.path() / path_from_utf8(name), copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy.string();
}

}  // namespace genestitch::testing
