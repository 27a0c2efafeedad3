#include "app/run_session.hpp"

#include "session/stops.hpp"

namespace genestitch {

void RunSession::print(std::string_view text) {
    progress_.clear();
    console_.write(text);
    console_.write("\n");
}

void RunSession::warn(std::string_view text) {
    progress_.clear();
    console_.flush();  // what was printed before shows before it
    errors_ << text << '\n';
    errors_.flush();
}

void RunSession::show_prompt(std::string_view text) {
    // Everything written so far must be on disk while the user decides, Ctrl+C included.
    log_.flush();
    show_on_console(text);
}

// The console's read_line() waits for the question to be shown where someone types the answer.
void RunSession::show_on_console(std::string_view text) {
    progress_.clear();
    console_.write(text);
    (void)console_.try_flush();
}

std::string RunSession::prompt(std::string_view text) {
    show_prompt(text);
    auto answer = console_.read_line();
    // End of input is not an empty answer: it leaves by exception, whereas the final prompts
    // ignore it.
    if (!answer) throw InputEnded();
    return *answer;
}

void RunSession::final_prompt(std::string_view text) {
    show_prompt(text);
    (void)console_.read_line();
}

}  // namespace genestitch

namespace genestitch {

void RunSession::final_prompt_without_log(std::string_view text) {
    show_on_console(text);
    (void)console_.read_line();
}

}  // namespace genestitch
