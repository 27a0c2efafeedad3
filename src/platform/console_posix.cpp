#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <string>

#include "platform/console.hpp"
#include "platform/console_blocks.hpp"

namespace genestitch {

namespace {

// Like the stream it replaces, it drops what cannot be written (a closed pipe, a full disk): the
// console is not a result, and the run log has it all.
void write_to_standard_output(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Standard output in blocks (the stream's own buffer makes a system call of every four kilobytes,
// or on a terminal of every line), sent from a thread of their own on a terminal, and there with
// its control bytes shown as '?'.
class BlockConsole : public Console {
  public:
    BlockConsole(bool on_terminal, bool typed)
        : typed_(typed),
          shown_(on_terminal ? kBlock : 0, '\0'),
          blocks_(kBlock,
                  on_terminal ? ConsoleBlocks::Sending::behind : ConsoleBlocks::Sending::in_place,
                  on_terminal ? ConsoleBlocks::Sink([this](std::string_view text) { show(text); })
                              : ConsoleBlocks::Sink(&write_to_standard_output)) {}

    void write(std::string_view text) override { blocks_.write(text); }
    void flush() override { blocks_.flush(); }
    bool try_flush() override { return blocks_.try_flush(); }
    // Piped answers need not wait for a slow terminal to show the questions: they come in order.
    std::optional<std::string> read_line() override {
        if (typed_)
            flush();
        else
            (void)try_flush();
        return read_answer(std::cin);
    }

  private:
    // On the blocks' thread, through one buffer of a block's size however long the text.
    void show(std::string_view text) {
        while (!text.empty()) {
            const std::size_t size = std::min(text.size(), shown_.size());
            std::transform(text.begin(), text.begin() + size, shown_.begin(),
                           [](char byte) { return shown_on_terminal(byte); });
            write_to_standard_output(std::string_view(shown_.data(), size));
            text.remove_prefix(size);
        }
    }

    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    const bool typed_;      // standard input is a terminal
    std::string shown_;     // what the terminal is given of a block
    ConsoleBlocks blocks_;  // last: it goes first, sending what it holds through the above
};

}  // namespace

std::unique_ptr<Console> open_system_console() {
    return std::make_unique<BlockConsole>(::isatty(STDOUT_FILENO) != 0,
                                          ::isatty(STDIN_FILENO) != 0);
}

void wait_before_window_closes(Console&) {}

}  // namespace genestitch
