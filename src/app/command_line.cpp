#include "app/command_line.hpp"

#include <filesystem>
#include <iostream>

#include "app/driver.hpp"
#include "app/version.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/process.hpp"
#include "platform/workspace.hpp"

#ifndef GENESTITCH_BUILD
#define GENESTITCH_BUILD __DATE__
#endif

namespace genestitch {

Command parse_command_line(const std::vector<std::string>& arguments) {
    Command command;
    if (arguments.size() == 1) {
        const std::string& only = arguments.front();
        if (only == "--help" || only == "-h") return {Command::Kind::help, {}, false, {}};
        if (only == "--version") return {Command::Kind::version, {}, false, {}};
    }
    bool folder_given = false;
    for (const std::string& argument : arguments) {
        if (argument == "--both-strands" || argument == "-2") {
            command.both_strands = true;
        } else if (!argument.starts_with("-") && !folder_given) {
            command.folder = argument;
            folder_given = true;
        } else {
            return {Command::Kind::bad_argument, {}, false, argument};
        }
    }
    return command;
}

std::string usage_text() {
    return R"(用法：genestitch [--both-strands] [文件夹]
  在文件夹（默认为当前文件夹）中运行：参考基因FASTA文件（最小的候选文件）与clean data文件
  （.fq、.fastq，或压缩的.fq.gz、.fastq.gz）放在同一文件夹中，结果文件和运行日志写入该文件夹。
  运行完成时退出状态为0，因输入问题或错误而终止时为1。
  -2, --both-strands  同时搜索reads的反向互补链（双链搜索）：反向互补链上含有切片的read
                      以其反向互补序列参与分析，标题行后加"/rc"
  -h, --help          显示本说明后退出
      --version       显示版本后退出

Usage: genestitch [--both-strands] [FOLDER]
  Runs in FOLDER (default: the working folder), which holds one reference FASTA of gene coding
  sequences (the smallest candidate file) and the clean-data files (.fq, .fastq, .fq.gz,
  .fastq.gz); results and the run log are written there. Answers can be piped in. Exit status 0
  when the run is done, 1 when it stopped at an input problem or a failure.
  -2, --both-strands  search the reads' reverse complements too: a read whose reverse
                      complement holds a slice is used as that, its header ending "/rc"
  -h, --help          show this text and exit
      --version       show the version and exit
)";
}

std::string version_text() {
    return "genestitch " + std::string(kVersion) + " (build " + GENESTITCH_BUILD + ")\n";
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
    const RunOptions options{command.both_strands ? Strands::both : Strands::forward};
    return run_genestitch(*console, folder, clock, std::cerr, stderr_is_terminal(), options);
}

}  // namespace genestitch
