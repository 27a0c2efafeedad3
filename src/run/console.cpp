/*
 * Writes to one stream and reads lines from another, returning nullopt at end of input so that an
 * empty line stays distinct.
 */
#include "run/console.hpp"

#include <istream>
#include <ostream>

namespace genestitch {

void StreamConsole::write(std::string_view text) {
    out_.write(text.data(), text.size());
}

void StreamConsole::flush() {
    out_.flush();
}

std::optional<std::string> StreamConsole::read_line() {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    return line;
}

}  // namespace genestitch
