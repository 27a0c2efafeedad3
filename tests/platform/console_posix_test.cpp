// The process's console on a terminal: written in blocks, yet what waits in a block reaches the
// screen by itself, though nothing flushes it; and a terminal is given no control bytes, which a
// pipe gets as they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.hpp"

namespace genestitch {
namespace {

using namespace std::string_literals;

// Runs `in_child` in a child process whose standard output is a pseudo-terminal (or a pipe), and
// gathers what the other end reads until `enough` holds of it, the child is gone or ten seconds
// pass.
void read_child_output(bool on_terminal, const std::function<void()>& in_child,
                       const std::function<bool(const std::string&)>& enough, std::string& seen) {
    int read_end = -1;
    int write_end = -1;
    std::string slave;
    if (on_terminal) {
        read_end = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(read_end, 0);
        ASSERT_EQ(::grantpt(read_end), 0);
        ASSERT_EQ(::unlockpt(read_end), 0);
        slave = ::ptsname(read_end);
    } else {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        read_end = ends[0];
        write_end = ends[1];
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int out = write_end;
        if (on_terminal) {
            out = ::open(slave.c_str(), O_RDWR);
            // LF goes out as it is, not as CR LF, so that the bytes compare with those written.
            termios modes{};
            if (out < 0 || ::tcgetattr(out, &modes) != 0) ::_exit(2);
            modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            if (::tcsetattr(out, TCSANOW, &modes) != 0) ::_exit(2);
        }
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(2);
        in_child();
        ::_exit(0);
    }
    if (write_end >= 0) ::close(write_end);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!enough(seen) && std::chrono::steady_clock::now() < until) {
        pollfd ready{read_end, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[65536];
        const ssize_t n = ::read(read_end, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(read_end);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalConsole, TextWaitingInTheBlockReachesTheTerminalUnflushed) {
    const auto in_child = [] {
        const auto console = open_system_console();
        console->write("first line\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        console->write("second line\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ::_exit(0);  // no destructor, no flush: only the terminal's own flushing shows the text
    };
    const auto both = [](const std::string& text) {
        return text.find("second line") != std::string::npos;
    };
    std::string seen;
    ASSERT_NO_FATAL_FAILURE(read_child_output(true, in_child, both, seen));
    EXPECT_NE(seen.find("first line"), std::string::npos) << seen;
    EXPECT_NE(seen.find("second line"), std::string::npos) << seen;
}

struct ShownCase {
    const char* name;
    std::string written;
    std::string on_terminal;
};

std::vector<ShownCase> shown_cases() {
    // First, so that the console, which gives a terminal at most a block at a time, cuts it
    // between the two ESCs.
    const std::string before_cut((std::size_t{1} << 20) - 1, 'x');
    return {
        {"a text longer than a block", before_cut + "\x1b\x1b[H", before_cut + "??[H"},
        {"ESC sequences", "gene\x1b[31mA\x1b[0m\x1b[2J", "gene?[31mA?[0m?[2J"},
        {"BEL ending a title", "\x1b]0;title\a", "?]0;title?"},
        {"NUL", "a\0b"s, "a?b"},
        {"DEL", "a\x7f", "a?"},
        {"the rest of 0x01-0x1F", "\x01\b\v\f\x1f", "?????"},
        {"tab, LF and CR kept", "a\tb\r\nc\n", "a\tb\r\nc\n"},
        {"UTF-8 kept", "基因 é 🧬", "基因 é 🧬"},
    };
}

TEST(TerminalConsole, ControlBytesReachATerminalAsQuestionMarksAndAPipeAsTheyAre) {
    const std::vector<ShownCase> cases = shown_cases();
    const auto in_child = [&cases] {  // each text followed by '|', which none holds
        const auto console = open_system_console();
        for (const ShownCase& c : cases) {
            console->write(c.written);
            console->write("|");
        }
        console->flush();
    };
    const auto all_cases = [&cases](const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')) == cases.size();
    };
    for (const bool on_terminal : {true, false}) {
        std::string seen;
        ASSERT_NO_FATAL_FAILURE(read_child_output(on_terminal, in_child, all_cases, seen));
        std::size_t from = 0;
        for (const ShownCase& c : cases) {
            const std::size_t end = seen.find('|', from);
            ASSERT_NE(end, std::string::npos) << c.name << (on_terminal ? ", terminal" : ", pipe");
            EXPECT_EQ(seen.substr(from, end - from), on_terminal ? c.on_terminal : c.written)
                << c.name << (on_terminal ? ", terminal" : ", pipe");
            from = end + 1;
        }
    }
}

}  // namespace
}  // namespace genestitch
