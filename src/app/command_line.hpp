#pragma once
#include <string>
#include <vector>

#include "reads/read_length.hpp"
#include "reference/genetic_codes.hpp"

namespace genestitch {

// What the arguments ask for. Without any, the run in the working folder.
struct Command {
    enum class Kind { run, help, version, bad_argument } kind = Kind::run;
    std::string folder;            // run: where to run, empty for the working folder
    bool both_strands = false;     // run: the reads' reverse complements are searched too
    ReadLengthAnswer read_length;  // run: how the read-length question is answered
    GeneticCode genetic_code;      // run: what the proteins are translated with
    unsigned threads = 0;          // run: threads each split step may use, 0 for one per processor
    std::string argument;          // bad_argument: the one not understood
    std::string problem;           // bad_argument: what is wrong with it, when it was understood
};

Command parse_command_line(const std::vector<std::string>& arguments);

// "genestitch FOLDER" and what it answers to, in Chinese and English.
std::string usage_text();
// Name, version and build.
std::string version_text();
// Why an argument was not understood, and where to look.
std::string bad_argument_text(const Command& command);

// Does what the arguments ask for with the process's console; returns the exit status.
int run_command_line(const std::vector<std::string>& arguments);

}  // namespace genestitch
