/*
 * Turns the argument list into a Command and carries it out. The parser walks the arguments once
 * from left to right; the helper for each option's value writes into the Command being built and
 * hands back a second Command only when it refuses the value, and that one then replaces
 * everything parsed so far. Help, version and bad arguments are answered before a folder is
 * entered. Otherwise the folder becomes the working one, the parsed settings are copied into
 * RunOptions, and the result of run_genestitch becomes the exit status.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <limits>

#include "app/driver.hpp"
#include "app/version.hpp"
#include "io/workspace.hpp"
#include "method/parameters.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/memory_block.hpp"
#include "platform/process.hpp"

#ifndef GENESTITCH_BUILD
// A definition given by the build takes precedence. It has to be something that can be appended to
// a std::string, as this literal is, because version_text joins it into its sentence.
#define GENESTITCH_BUILD __DATE__
#endif

namespace genestitch {

namespace {

// An empty problem is meaningful: bad_argument_text then says the argument is unknown, while a
// filled one says it was understood but has a wrong or missing value.
Command bad_argument(std::string argument, std::string problem = {}) {
    Command command;
    command.kind = Command::Kind::bad_argument;
    command.argument = std::move(argument);
    command.problem = std::move(problem);
    return command;
}

// "auto", or a whole number long enough for the verification pass's grading.
std::optional<Command> read_length_of(std::string_view value, Command& command) {
    // The 0 stored here is no read length. Under auto the driver puts each sample's chosen length
    // in its place before the answer is used.
    if (value == "auto") {
        command.read_length = {ReadLengthAnswer::Kind::automatic, 0};
        return std::nullopt;
    }
    // One answer serves both passes, so it is held to the last and larger slice length: with
    // slices of 18 and 21 the least is 42, which also covers the 36 of the first pass. 41 is
    // refused and 42 accepted.
    const std::int64_t least = least_read_length(std::end(kSliceLengths)[-1]);
    const auto length = parse_whole_number(value);
    if (!length || *length < least)
        return bad_argument(std::string(value),
                            "读长应为auto或不小于" + std::to_string(least) +
                                "的整数（切片长度的2倍） / the read length must be auto or a "
                                "whole number of at least " +
                                std::to_string(least) + " (twice the slice length)");
    command.read_length = {ReadLengthAnswer::Kind::given, *length};
    return std::nullopt;
}

// NCBI's ids in runs: "1-6, 9-16, 21-25".
std::string genetic_code_ids() {
    std::string text;
    const auto tables = genetic_code_tables();
    // This relies on the tables standing in ascending order of id. An id that does not follow its
    // predecessor opens a run, and the last id of a run longer than one closes it. For 1 to 6 and
    // then 9, the 1 gives "1", 2 to 5 add nothing, 6 adds "-6" and 9 adds ", 9". An id standing
    // alone gets no dash.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const bool runs_on = i + 1 < tables.size() && tables[i + 1].id == tables[i].id + 1;
        const bool ran_on = i > 0 && tables[i - 1].id == tables[i].id - 1;
        if (!ran_on) text.append(text.empty() ? "" : ", ").append(std::to_string(tables[i].id));
        if (ran_on && !runs_on) text.append("-").append(std::to_string(tables[i].id));
    }
    return text;
}

// The id of one of NCBI's translation tables, as GenBank's /transl_table gives it.
std::optional<Command> genetic_code_of(std::string_view value, Command& command) {
    int id = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, id);
    // The whole value has to be consumed: "1x" parses as 1 but stops at the x and is refused. An
    // empty value and a number too large for int come back as errors, so of_id sees only a
    // complete number.
    const auto code = error == std::errc() && stop == end ? GeneticCode::of_id(id) : std::nullopt;
    if (!code)
        return bad_argument(std::string(value), "密码子表应为NCBI的" + genetic_code_ids() +
                                                    "之一 / the genetic code must be one of "
                                                    "NCBI's tables " +
                                                    genetic_code_ids());
    command.genetic_code = *code;
    return std::nullopt;
}

// A whole number from 1 on; any number past the most threads a step takes means them all.
std::optional<Command> threads_of(std::string_view value, Command& command) {
    const auto threads = parse_whole_number(value);
    // 0 is refused because Command::threads uses it for "not given", which means one per
    // processor.
    if (!threads || *threads < 1)
        return bad_argument(std::string(value),
                            "线程数应为不小于1的整数 / the number of threads must be a whole "
                            "number of at least 1");
    // The limit is applied before the cast. With a 32-bit unsigned, 4294967296 would otherwise
    // wrap to 0 and turn into "one per processor"; here it becomes 4294967295.
    command.threads = static_cast<unsigned>(
        std::min<std::int64_t>(*threads, std::numeric_limits<unsigned>::max()));
    return std::nullopt;
}

// The "=" belongs to the comparison so that a longer word such as "--threadsX" is not taken for
// the option. "--threads=" does match, with an empty value for the value's own check to judge.
bool is_option(const std::string& argument, std::string_view name) {
    return argument == name || argument.starts_with(std::string(name) + "=");
}

// The value of the option at arguments[i], given as "NAME VALUE" (i then moves onto the value) or
// "NAME=VALUE"; nullopt when a lone NAME ends the arguments.
std::optional<std::string> option_value(const std::vector<std::string>& arguments, std::size_t& i,
                                        std::string_view name) {
    const std::string& argument = arguments[i];
    // Callers must have checked is_option first: anything other than the bare name is then known
    // to be the name plus "=", and both are cut off. "--threads=4" loses 10 characters and leaves
    // "4".
    if (argument != name) return argument.substr(name.size() + 1);
    if (i + 1 == arguments.size()) return std::nullopt;
    // The next argument is taken as the value whatever it looks like, even with a leading dash.
    // Moving i keeps the caller's loop from reading it again as an argument of its own.
    return arguments[++i];
}

}  // namespace

// When an option is repeated the later value wins, and the first argument refused ends the
// parsing.
Command parse_command_line(const std::vector<std::string>& arguments) {
    Command command;
    // Help and version count only as the sole argument. Next to others they reach the loop below,
    // where they are refused like any unknown option.
    if (arguments.size() == 1) {
        const std::string& only = arguments.front();
        if (only == "--help" || only == "-h") command.kind = Command::Kind::help;
        if (only == "--version") command.kind = Command::Kind::version;
        // A single argument that is neither of these leaves the kind at run and goes through the
        // loop like a longer list.
        if (command.kind != Command::Kind::run) return command;
    }
    // A flag of its own is needed because an empty argument is accepted as the folder and leaves
    // command.folder empty. Testing the string would then let a second folder through.
    bool folder_given = false;
    constexpr std::string_view kReadLength = "--read-length", kThreads = "--threads";
    constexpr std::string_view kGeneticCode = "--genetic-code";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--both-strands" || argument == "-2") {
            command.both_strands = true;
        } else if (is_option(argument, kGeneticCode)) {
            const auto value = option_value(arguments, i, kGeneticCode);
            if (!value)
                return bad_argument(argument, "缺少密码子表编号 / the genetic code is missing");
            if (auto bad = genetic_code_of(*value, command)) return *bad;
        } else if (is_option(argument, kReadLength)) {
            const auto value = option_value(arguments, i, kReadLength);
            if (!value) return bad_argument(argument, "缺少读长 / the read length is missing");
            if (auto bad = read_length_of(*value, command)) return *bad;
        } else if (is_option(argument, kThreads)) {
            const auto value = option_value(arguments, i, kThreads);
            if (!value)
                return bad_argument(argument, "缺少线程数 / the number of threads is missing");
            if (auto bad = threads_of(*value, command)) return *bad;
        } else if (!argument.starts_with("-") && !folder_given) {
            command.folder = argument;
            folder_given = true;
        } else {
            // Two cases end here: an unknown option beginning with a dash, and a second folder
            // name.
            return bad_argument(argument);
        }
    }
    return command;
}

// The help states the least read lengths, twice the slice lengths, as figures.
static_assert(std::size(kSliceLengths) == 2 && 2 * kSliceLengths[0] == 36 &&
              2 * kSliceLengths[1] == 42);

// The genetic code ids are typed out in both languages, whereas the refusal in genetic_code_of
// builds them from the tables. A change to the tables therefore needs an edit here too, as does a
// change to the exit statuses.
std::string usage_text() {
    return R"(用法：genestitch [--both-strands] [--read-length N|auto] [--genetic-code N] [--threads N]
  [文件夹]
  在文件夹（默认为当前文件夹）中运行：参考基因FASTA文件（最小的候选文件）与clean data文件
  （.fq、.fastq，或压缩的.fq.gz、.fastq.gz）放在同一文件夹中，结果文件和运行日志写入该文件夹。
  退出状态：0 运行完成（两轮结束，或只提取reads结束）；1 因输入问题或错误而终止；
  2 参数有误或无法进入文件夹（未读写任何文件）。
  -2, --both-strands  同时搜索reads的反向互补链（双链搜索）：反向互补链上含有切片的read
                      以其反向互补序列参与分析，标题行后加"/rc"
      --genetic-code N
                      蛋白序列和突变的蛋白效应（HGVS p.）按NCBI密码子表N翻译：1 标准（默认），
                      2 脊椎动物线粒体，3 酵母线粒体，4 霉菌和原生动物线粒体及支原体，
                      5 无脊椎动物线粒体，11 细菌、古菌和质体；N为1–6、9–16、21–25之一
      --read-length auto
                      推荐：读长不一致时（修剪过的clean data），每个样品（双端文件合为一个
                      样品）每一轮取一个读长：仍能确认2×切片长度所确认的每一对相邻切片的
                      最长读长；报告列出各读长确认的切片对。Windows：双击 推荐分析.bat
      --read-length N 读长不一致时，每个文件、每一轮的读长提问都以N回答（N至少为42，
                      即验证轮切片长度的2倍）；短于N的reads不参与拼接。不加此选项时程序
                      询问读长：输入2×切片长度（36，验证轮42），不要输入中位数
      --threads N     并行分析基因、放置reads时各最多同时用N个线程（默认为处理器数；
                      集群上设为分配给本次运行的核数），N大于1时clean reads的匹配也用N个
                      线程（默认为1个）；结果与不加此选项时完全相同
  -h, --help          显示本说明后退出
      --version       显示版本后退出

Usage: genestitch [--both-strands] [--read-length N|auto] [--genetic-code N] [--threads N]
  [FOLDER]
  Runs in FOLDER (default: the working folder), which holds one reference FASTA of gene coding
  sequences (the smallest candidate file) and the clean-data files (.fq, .fastq, .fq.gz,
  .fastq.gz); results and the run log are written there. Answers can be piped in. Exit status:
  0 the run is done (both passes, or the extract-only finish); 1 it stopped at an input problem
  or a failure; 2 a bad argument or a folder that cannot be entered (nothing read or written).
  -2, --both-strands  search the reads' reverse complements too: a read whose reverse
                      complement holds a slice is used as that, its header ending "/rc"
      --genetic-code N
                      translate the proteins and the mutations' effects (HGVS p.) with
                      NCBI's table N: 1 standard (default), 2 vertebrate mitochondrial,
                      3 yeast mitochondrial, 4 mold and protozoan mitochondrial and
                      mycoplasma, 5 invertebrate mitochondrial, 11 bacteria, archaea and
                      plastids; N is one of 1-6, 9-16, 21-25
      --read-length auto
                      recommended where reads differ in length (trimmed clean data): one
                      read length per sample (paired files are one) and pass, the longest
                      that still confirms every pair of adjacent slices that twice the
                      slice length confirms; the report lists the pairs each length
                      confirms. On Windows, double-click 推荐分析.bat
      --read-length N answer every read-length question (asked when a file's reads differ in
                      length) with N, at least 42 (twice the verification pass's slice
                      length); shorter reads are left out of the assembly. Without it the
                      question is asked: answer twice the slice length (36, then 42), never
                      the median
      --threads N     use at most N threads at once for the genes analysed side by side and
                      for the reads placed on their genes (default: one per processor; on a
                      cluster, the cores given to the run), and with N above 1 as many to
                      match the clean reads (default: one); the results are the same
  -h, --help          show this text and exit
      --version       show the version and exit
)";
}

std::string version_text() {
    return "genestitch " + std::string(kVersion) + " (build " + GENESTITCH_BUILD + ")\n";
}

std::string bad_argument_text(const Command& command) {
    // For a refused value the argument named is the value itself: "--threads 0" reports "0" with
    // the reason. For a missing value it is the option's name.
    if (!command.problem.empty())
        return "genestitch：参数 \"" + command.argument + "\" 有误：" + command.problem +
               "（输入 genestitch --help 查看用法 / see genestitch --help）\n";
    return "genestitch：无法识别的参数 \"" + command.argument +
           "\"（输入 genestitch --help 查看用法）\n"
           "genestitch: unknown argument \"" +
           command.argument + "\" (see genestitch --help)\n";
}

int run_command_line(const std::vector<std::string>& arguments) {
    share_heap_arenas();
    const Command command = parse_command_line(arguments);
    // Opened before the kind is looked at, since the refusals need it too, to wait before the
    // window closes.
    const std::unique_ptr<Console> console = open_system_console();
    switch (command.kind) {
        case Command::Kind::help:
            console->write(usage_text());
            return 0;
        case Command::Kind::version:
            console->write(version_text());
            return 0;
        case Command::Kind::bad_argument:
            // Refusals go to standard error, while help and version go to the console as ordinary
            // output.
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
    // This has to follow enter_folder: the workspace is set on the current path, which is the
    // requested folder only once it has been entered.
    Workspace folder(std::filesystem::current_path());
    SystemClock clock;
    RunOptions options;
    options.strands = command.both_strands ? Strands::both : Strands::forward;
    options.read_length = command.read_length;
    options.genetic_code = command.genetic_code;
    // A 0 is passed on as it is; the driver reads it as no limit given.
    options.threads = command.threads;
    // Progress goes to standard error and is shown only when that is a terminal, so redirected
    // output does not collect it.
    return run_genestitch(*console, folder, clock, std::cerr, stderr_is_terminal(), options);
}

}  // namespace genestitch
