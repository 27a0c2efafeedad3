#pragma once
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace genestitch {

// A unit of text as a terminal or console window is given it: a control character other than tab,
// LF and CR, and DEL, becomes '?'. A gene ID or file name holding an ESC sequence would otherwise
// recolour or rewrite the user's terminal; the program's own console texts hold none. UTF-8's
// bytes, 0x80 and up, are left alone.
template <typename Unit>
constexpr Unit shown_on_terminal(Unit unit) {
    const auto code = static_cast<std::make_unsigned_t<Unit>>(unit);
    const bool control =
        (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code == 0x7F;
    return control ? Unit('?') : unit;
}

// The user's terminal: text out, one typed line in.
class Console {
  public:
    virtual ~Console() = default;
    // Each LF of `text` reaches the terminal as the system's line end, and each unit as
    // shown_on_terminal makes it; a file or pipe gets the bytes as they are.
    virtual void write(std::string_view text) = 0;
    virtual void flush() = 0;
    // Flushes where that need not wait for a slow terminal; true once nothing written waits to
    // be shown, so that something drawn next on the terminal comes after it all.
    virtual bool try_flush() {
        flush();
        return true;
    }
    // The typed line without its line end; nothing once input has ended. Where the answer is
    // typed, what was written is shown first.
    virtual std::optional<std::string> read_line() = 0;
};

class StreamConsole : public Console {
  public:
    StreamConsole(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
    void write(std::string_view text) override;
    void flush() override;
    std::optional<std::string> read_line() override;

  private:
    std::istream& in_;
    std::ostream& out_;
};

// One answer from a stream of bytes: up to LF, without it and without a CR just before it.
std::optional<std::string> read_answer(std::istream& in);

// The process's own console, UTF-8 both ways, for as long as it lives. On Windows it switches the
// console's code pages to UTF-8 and puts them back when it goes and when Ctrl+C ends the process.
std::unique_ptr<Console> open_system_console();

// Where a console window closes with the process (Windows), waits for Enter first, so that a
// message can be read; elsewhere does nothing.
void wait_before_window_closes(Console& console);

}  // namespace genestitch
