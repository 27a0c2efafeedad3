/*
 * Converts text between UTF-8 and UTF-16 and gives paths their long form. Each conversion calls
 * the system twice, first without a buffer to learn the length, then to fill a string of that
 * length.
 */
#include "platform/windows_text.hpp"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace genestitch {

std::wstring wide_of_utf8(std::string_view text) {
    // The system call reports a length of zero as an error, so empty text returns early.
    if (text.empty()) return {};
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return wide;
}

std::string utf8_of_wide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

std::wstring long_form(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) full = path;
    std::wstring text = full.lexically_normal().make_preferred().native();
    // This test comes first because a path already in long form also starts with two backslashes
    // and would pass for a network path below.
    if (text.starts_with(L"\\\\?\\")) return text;
    if (text.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);
    return L"\\\\?\\" + text;
}

}  // namespace genestitch
