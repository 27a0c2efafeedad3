/*
 * Copies the arguments from argv unchanged and asks isatty about standard error.
 */
#include <unistd.h>

#include "platform/process.hpp"

namespace genestitch {

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool stderr_is_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace genestitch
