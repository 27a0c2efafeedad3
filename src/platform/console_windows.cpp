#include <algorithm>
#include <atomic>
#include <iostream>
#include <streambuf>

#include "platform/windows_console.hpp"
#include "platform/windows_text.hpp"

namespace genestitch {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// What one WriteFile or WriteConsoleW is given: Windows 7's console refuses a call of more than
// about 64 KB.
constexpr std::size_t kFileChunk = std::size_t{1} << 16;
constexpr std::size_t kConsoleChunk = std::size_t{1} << 14;  // UTF-16 units

// What the console had before the program started, for the control handler, which runs on a
// thread of its own.
std::atomic<UINT> original_input_page{0};
std::atomic<UINT> original_output_page{0};

void restore_code_pages() {
    if (const UINT page = original_output_page.load()) SetConsoleOutputCP(page);
    if (const UINT page = original_input_page.load()) SetConsoleCP(page);
}

// The longest start of `text` that does not end inside a UTF-8 character.
std::size_t whole_characters(std::string_view text) {
    for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
        const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

}  // namespace

bool is_console(HANDLE handle) {
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

ConsoleCodePages::ConsoleCodePages() {
    original_input_page = GetConsoleCP();
    original_output_page = GetConsoleOutputCP();
    SetConsoleCtrlHandler(&ConsoleCodePages::on_control_event, TRUE);
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

ConsoleCodePages::~ConsoleCodePages() {
    restore_code_pages();
    SetConsoleCtrlHandler(&ConsoleCodePages::on_control_event, FALSE);
}

BOOL WINAPI ConsoleCodePages::on_control_event(DWORD) {
    restore_code_pages();
    return FALSE;
}

WindowsConsole::WindowsConsole(HANDLE in, HANDLE out, ConsoleStream stream)
    : in_(in),
      out_(out),
      in_is_console_(is_console(in)),
      out_is_console_(is_console(out)),
      shown_as_is_(stream == ConsoleStream::error),
      blocks_(kBlockSize,
              stream == ConsoleStream::output && out_is_console_ ? ConsoleBlocks::Sending::behind
                                                                 : ConsoleBlocks::Sending::in_place,
              [this](std::string_view text) { write_out(text); }) {}

void WindowsConsole::write(std::string_view text) {
    blocks_.write(text);
}

void WindowsConsole::flush() {
    blocks_.flush();
}

bool WindowsConsole::try_flush() {
    return blocks_.try_flush();
}

// A console shows the text the same whatever its code page when it is given UTF-16. A character
// cut in two by a byte-wise writer waits for its rest.
void WindowsConsole::write_out(std::string_view text) {
    if (!out_is_console_) {
        write_bytes(text);
        return;
    }
    std::string_view whole = text;
    if (!carried_.empty()) {
        carried_.append(text);
        whole = carried_;
    }
    const std::size_t cut = whole_characters(whole);
    std::wstring wide = wide_of_utf8(whole.substr(0, cut));
    std::string rest(whole.substr(cut));
    carried_ = std::move(rest);
    wide_.clear();
    for (const wchar_t unit : wide) {
        if (unit == L'\n') wide_.push_back(L'\r');
        wide_.push_back(shown_as_is_ ? unit : shown_on_terminal(unit));
    }
    for (std::wstring_view left = wide_; !left.empty();) {
        std::size_t size = std::min(left.size(), kConsoleChunk);
        if (size < left.size() && left[size - 1] >= 0xD800 && left[size - 1] < 0xDC00) --size;
        DWORD written = 0;
        if (!WriteConsoleW(out_, left.data(), static_cast<DWORD>(size), &written, nullptr) ||
            written == 0)
            return;
        left.remove_prefix(written);
    }
}

void WindowsConsole::write_bytes(std::string_view text) {
    bytes_.clear();
    for (std::size_t line_end; (line_end = text.find('\n')) != std::string_view::npos;) {
        bytes_.append(text.substr(0, line_end));
        bytes_.append("\r\n");
        text.remove_prefix(line_end + 1);
    }
    bytes_.append(text);
    for (std::string_view left = bytes_; !left.empty();) {
        DWORD written = 0;
        if (!WriteFile(out_, left.data(), static_cast<DWORD>(std::min(left.size(), kFileChunk)),
                       &written, nullptr) ||
            written == 0)
            return;  // a closed pipe: the user is gone, nothing to report to
        left.remove_prefix(written);
    }
}

// Piped answers need not wait for a slow console to show the questions: they come in order.
std::optional<std::string> WindowsConsole::read_line() {
    if (in_is_console_) {
        flush();
        return read_typed_line();
    }
    (void)try_flush();
    return read_piped_line();
}

// Typed at the console: UTF-16, so that Chinese and full-width answers arrive whole. Ctrl+Z at
// the start of a line ends input, as everywhere on Windows.
std::optional<std::string> WindowsConsole::read_typed_line() {
    std::wstring line;
    wchar_t units[512];
    for (;;) {
        DWORD got = 0;
        if (!ReadConsoleW(in_, units, 512, &got, nullptr) || got == 0) {
            if (line.empty()) return std::nullopt;
            break;
        }
        line.append(units, got);
        if (line.ends_with(L'\n')) break;
    }
    if (line.starts_with(L'\x1A')) return std::nullopt;
    if (line.ends_with(L'\n')) line.pop_back();
    if (line.ends_with(L'\r')) line.pop_back();
    return utf8_of_wide(line);
}

// Piped: the bytes as they come, one answer up to LF, a CR just before it dropped.
std::optional<std::string> WindowsConsole::read_piped_line() {
    for (;;) {
        const std::size_t line_end = piped_.find('\n');
        if (line_end != std::string::npos) {
            std::string line = piped_.substr(0, line_end);
            piped_.erase(0, line_end + 1);
            if (line.ends_with('\r')) line.pop_back();
            return line;
        }
        if (piped_ended_) break;
        char bytes[4096];
        DWORD got = 0;
        if (!ReadFile(in_, bytes, sizeof bytes, &got, nullptr) || got == 0)
            piped_ended_ = true;
        else
            piped_.append(bytes, got);
    }
    if (piped_.empty()) return std::nullopt;
    std::string line = std::move(piped_);
    piped_.clear();
    return line;
}

namespace {

// Standard error on a console: the C runtime would hand the console UTF-8 bytes, which not every
// console shows right whatever its code page; through this, std::cerr goes out as UTF-16.
class ConsoleErrorBuffer : public std::streambuf {
  public:
    // In place: standard error is flushed at every write.
    explicit ConsoleErrorBuffer(HANDLE console)
        : console_(nullptr, console, ConsoleStream::error) {}

  protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            const char byte = traits_type::to_char_type(c);
            console_.write(std::string_view(&byte, 1));
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize size) override {
        console_.write(std::string_view(text, static_cast<std::size_t>(size)));
        return size;
    }
    int sync() override {
        console_.flush();
        return 0;
    }

  private:
    WindowsConsole console_;
};

// Puts std::cerr through a ConsoleErrorBuffer while it lives, where standard error is a console.
class ConsoleErrorStream {
  public:
    ConsoleErrorStream() {
        const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
        if (!is_console(error)) return;
        buffer_ = std::make_unique<ConsoleErrorBuffer>(error);
        previous_ = std::cerr.rdbuf(buffer_.get());
    }
    ~ConsoleErrorStream() {
        if (!buffer_) return;
        std::cerr.flush();
        std::cerr.rdbuf(previous_);
    }
    ConsoleErrorStream(const ConsoleErrorStream&) = delete;
    ConsoleErrorStream& operator=(const ConsoleErrorStream&) = delete;

  private:
    std::unique_ptr<ConsoleErrorBuffer> buffer_;
    std::streambuf* previous_ = nullptr;
};

}  // namespace

std::unique_ptr<Console> open_system_console() {
    // The code pages and standard error's console stream live as long as the console.
    struct SystemConsole : ConsoleCodePages, ConsoleErrorStream, WindowsConsole {
        SystemConsole()
            : WindowsConsole(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE)) {}
    };
    return std::make_unique<SystemConsole>();
}

void wait_before_window_closes(Console& console) {
    if (!is_console(GetStdHandle(STD_INPUT_HANDLE))) return;
    console.write("按回车键关闭窗口（press Enter to close）");
    console.flush();
    (void)console.read_line();
}

}  // namespace genestitch
