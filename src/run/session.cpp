#include "run/session.hpp"

#include "run/errors.hpp"

namespace genestitch {

void Session::print(std::string_view text) {
    console_.write(text);
    console_.write("\n");
}

void Session::show_prompt(std::string_view text) {
    // Everything written so far must be on disk while the user decides, Ctrl+C included.
    log_.flush();
    console_.write(text);
    console_.flush();
}

std::string Session::prompt(std::string_view text) {
    show_prompt(text);
    auto answer = console_.read_line();
    if (!answer) throw InputEnded();
    return *answer;
}

void Session::final_prompt(std::string_view text) {
    show_prompt(text);
    (void)console_.read_line();
}

void Session::stop(std::string_view console_text, std::string_view log_message) {
    print(console_text);
    log_.line(log_message);
    throw OrderlyStop{};
}

}  // namespace genestitch
