#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/console_blocks.hpp"

// The Windows console, which the tests of the Windows build reach directly.

namespace genestitch {

// Switches the console to UTF-8 input and output while it lives. Ctrl+C ends the process without
// running destructors, so the console-control handler puts the code pages back as well.
class ConsoleCodePages {
  public:
    ConsoleCodePages();
    ~ConsoleCodePages();
    ConsoleCodePages(const ConsoleCodePages&) = delete;
    ConsoleCodePages& operator=(const ConsoleCodePages&) = delete;
    // Puts the code pages back and leaves the event to the system, which ends the process.
    static BOOL WINAPI on_control_event(DWORD event);
};

// Which stream `out` is. Standard output on a console is sent from a thread of its own (see
// ConsoleBlocks) and shown as on a terminal (shown_on_terminal); standard error goes out at every
// write and as it is, for the progress line draws with CR and ESC sequences of its own.
enum class ConsoleStream { output, error };

// Standard output written in large blocks with CR LF line ends, as UTF-16 where it is a console;
// typed input read as UTF-16 and piped input as bytes.
class WindowsConsole : public Console {
  public:
    WindowsConsole(HANDLE in, HANDLE out, ConsoleStream stream = ConsoleStream::output);
    void write(std::string_view text) override;
    void flush() override;
    bool try_flush() override;
    std::optional<std::string> read_line() override;

  private:
    void write_out(std::string_view text);
    void write_bytes(std::string_view text);
    std::optional<std::string> read_typed_line();
    std::optional<std::string> read_piped_line();
    HANDLE in_;
    HANDLE out_;
    bool in_is_console_;
    bool out_is_console_;
    bool shown_as_is_;     // standard error
    std::string carried_;  // the start of a character the next text ends
    std::wstring wide_;
    std::string bytes_;
    std::string piped_;  // bytes read past the current answer
    bool piped_ended_ = false;
    ConsoleBlocks blocks_;  // last: it goes first, sending what it holds through the above
};

bool is_console(HANDLE handle);

}  // namespace genestitch
