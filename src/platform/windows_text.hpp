#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// UTF-8 and the UTF-16 of the Windows API; bytes that are not UTF-8 become U+FFFD.

namespace genestitch {

std::wstring wide_of_utf8(std::string_view text);
std::string utf8_of_wide(std::wstring_view text);

// The \\?\ form of a path, which lifts the 260-character limit; it takes only full, normalised
// paths.
std::wstring long_form(const std::filesystem::path& path);

}  // namespace genestitch
