/*
 * Passes the program's arguments on and returns the result as exit status.
 */
#include "app/command_line.hpp"
#include "platform/process.hpp"

int main(int argc, char** argv) {
    return genestitch::run_command_line(genestitch::program_arguments(argc, argv));
}
