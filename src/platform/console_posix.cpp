#include <iostream>

#include "platform/console.hpp"

namespace genestitch {

std::unique_ptr<Console> open_system_console() {
    return std::make_unique<StreamConsole>(std::cin, std::cout);
}

void wait_before_window_closes(Console&) {}

}  // namespace genestitch
