#include <windows.h>

#include "platform/system_error.hpp"
#include "platform/windows_text.hpp"

namespace genestitch {

// The C library's wording for errno's reasons; the system's own, in UTF-16 and so readable in
// any language, for GetLastError()'s (the narrow form would be in the ANSI code page).
std::string reason_text(const std::error_code& reason) {
    if (reason.category() != std::system_category()) return reason.message();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(reason.value()), 0, reinterpret_cast<wchar_t*>(&text), 0,
        nullptr);
    if (length == 0 || text == nullptr) return "Windows error " + std::to_string(reason.value());
    std::wstring_view wide(text, length);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' ||
                             wide.back() == L'.'))
        wide.remove_suffix(1);
    std::string out = utf8_of_wide(wide);
    LocalFree(text);
    return out;
}

}  // namespace genestitch
