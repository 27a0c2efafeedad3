#include "platform/console.hpp"

#include <istream>
#include <ostream>

namespace genestitch {

void StreamConsole::write(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void StreamConsole::flush() {
    out_.flush();
}

std::optional<std::string> StreamConsole::read_line() {
    return read_answer(in_);
}

// A typed line ends with LF or CR LF; a CR that no LF follows is part of the answer.
std::optional<std::string> read_answer(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (!in.eof() && line.ends_with('\r')) line.pop_back();
    return line;
}

}  // namespace genestitch
