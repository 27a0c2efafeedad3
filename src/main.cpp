#include <string>
#include <vector>

#include "app/command_line.hpp"

int main(int argc, char** argv) {
    return genestitch::run_command_line(std::vector<std::string>(argv + 1, argv + argc));
}
