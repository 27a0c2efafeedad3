#include "app/command_line.hpp"

#include <filesystem>
#include <iostream>

#include "app/driver.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/process.hpp"
#include "platform/workspace.hpp"

#ifndef GENESTITCH_VERSION
#define GENESTITCH_VERSION "3.6"
#endif
#ifndef GENESTITCH_BUILD
#define GENESTITCH_BUILD __DATE__
#endif

namespace genestitch {

Command parse_command_line(const std::vector<std::string>& arguments) {
    Command command;
    if (arguments.empty()) return command;
    const std::string& first = arguments.front();
    if (arguments.size() == 1) {
        if (first == "--help" || first == "-h") return {Command::Kind::help, {}, {}};
        if (first == "--version") return {Command::Kind::version, {}, {}};
        if (!first.starts_with("-")) return {Command::Kind::run, first, {}};
    }
    const std::string& wrong =
        arguments.size() == 1 || first.starts_with("-") ? first : arguments[1];
    return {Command::Kind::bad_argument, {}, wrong};
}

std::string usage_text() {
    return "用法：genestitch [文件夹]\n"
           "  在文件夹（默认为当前文件夹）中运行：参考基因FASTA文件（最小的候选文件）与clean "
           "data文件\n"
           "  "
           "（.fq、.fastq，或压缩的.fq.gz、.fastq."
           "gz）放在同一文件夹中，结果文件和运行日志写入该文件夹。\n"
           "  运行完成时退出状态为0，因输入问题或错误而终止时为1。\n"
           "  -h, --help     显示本说明后退出\n"
           "      --version  显示版本后退出\n"
           "\n"
           "Usage: genestitch [FOLDER]\n"
           "  Runs in FOLDER (default: the working folder), which holds one reference FASTA of "
           "gene\n"
           "  coding sequences (the smallest candidate file) and the clean-data files (.fq, "
           ".fastq,\n"
           "  .fq.gz, .fastq.gz); results and the run log are written there. Answers can be piped "
           "in.\n"
           "  Exit status 0 when the run is done, 1 when it stopped at an input problem or a "
           "failure.\n"
           "  -h, --help     show this text and exit\n"
           "      --version  show the version and exit\n";
}

std::string version_text() {
    return std::string("genestitch ") + GENESTITCH_VERSION + " (build " + GENESTITCH_BUILD + ")\n";
}

std::string bad_argument_text(const Command& command) {
    return "genestitch：无法识别的参数 \"" + command.argument +
           "\"（输入 genestitch --help 查看用法）\n"
           "genestitch: unknown argument \"" +
           command.argument + "\" (see genestitch --help)\n";
}

int run_command_line(const std::vector<std::string>& arguments) {
    const Command command = parse_command_line(arguments);
    const std::unique_ptr<Console> console = open_system_console();
    switch (command.kind) {
        case Command::Kind::help:
            console->write(usage_text());
            return 0;
        case Command::Kind::version:
            console->write(version_text());
            return 0;
        case Command::Kind::bad_argument:
            std::cerr << bad_argument_text(command);
            wait_before_window_closes(*console);
            return 2;
        case Command::Kind::run:
            break;
    }
    // Started in a folder, the run is the same as started from inside it.
    if (!command.folder.empty() && !enter_folder(command.folder)) {
        std::cerr << "genestitch：无法进入文件夹 \"" << command.folder << "\"\n"
                  << "genestitch: cannot enter the folder \"" << command.folder << "\"\n";
        wait_before_window_closes(*console);
        return 2;
    }
    Workspace folder(std::filesystem::current_path());
    SystemClock clock;
    return run_genestitch(*console, folder, clock, std::cerr, stderr_is_terminal());
}

}  // namespace genestitch
