#include <filesystem>
#include <iostream>

#include "app/driver.hpp"

int main() {
    genestitch::StreamConsole console(std::cin, std::cout);
    genestitch::Workspace folder(std::filesystem::current_path());
    genestitch::SystemClock clock;
    return genestitch::run_genestitch(console, folder, clock);
}
