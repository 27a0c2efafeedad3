// The process's console on a terminal: written in blocks, yet what waits in a block reaches the
// screen by itself, though nothing flushes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/console.hpp"

namespace genestitch {
namespace {

TEST(TerminalConsole, TextWaitingInTheBlockReachesTheTerminalUnflushed) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int terminal = ::open(slave.c_str(), O_RDWR);
        if (terminal < 0 || ::dup2(terminal, STDOUT_FILENO) < 0) ::_exit(2);
        const auto console = open_system_console();
        console->write("first line\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        console->write("second line\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ::_exit(0);  // no destructor, no flush: only the terminal's own flushing shows the text
    }
    std::string seen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.find("second line") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    EXPECT_NE(seen.find("first line"), std::string::npos) << seen;
    EXPECT_NE(seen.find("second line"), std::string::npos) << seen;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace genestitch
