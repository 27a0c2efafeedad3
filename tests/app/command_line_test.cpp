// The real executable's arguments: nothing but a run without them, or in a named folder, ever
// touches a folder.
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/version.hpp"
#include "io/input_kinds.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// What one run of the executable left behind: its decoded exit status and the full text it wrote
// to standard output and standard error.
struct Ran {
    int status;
    std::string out, err;
};

// Runs the executable with `arguments` inside `folder`, Enter piped in.
Ran run_executable(const TempFolder& folder, const std::string& arguments) {
    // The shell enters the folder first, so the relative ../ targets put both captures beside it
    // and a listing of the folder shows just what the executable made there. The folder's own name
    // ends each capture's name, which keeps captures of different folders apart. The arguments go
    // in unquoted for the shell to split: "a b" arrives as two arguments, and one with a space
    // inside would need its own quotes.
    const std::string command = "cd '" + folder.path().string() + "' && printf '\\n\\n\\n' | '" +
                                GENESTITCH_BINARY + "' " + arguments + " > ../out." +
                                folder.path().filename().string() + " 2> ../err." +
                                folder.path().filename().string();
    // A pipeline's status is that of its last command, so this is the executable's result and not
    // printf's; if cd fails, its failure comes back instead.
    const int status = std::system(command.c_str());
    const auto parent = folder.path().parent_path();
    const std::string name = folder.path().filename().string();
    // Reads a capture whole, in binary so that line ends stay as written, then deletes it, since
    // it lies outside the temporary folder.
    auto slurp = [&](const std::string& file) {
        std::ifstream in(parent / file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::filesystem::remove(parent / file);
        return s.str();
    };
    return {exit_status_of(status), slurp("out." + name), slurp("err." + name)};
}

// The help names the clean-data endings discovery takes, in both languages.
TEST(CommandLine, HelpListsTheFastqEndingsOfTheTable) {
    // The expected lists are built from the input endings themselves rather than spelled out here,
    // so a help text that leaves one out fails. The Chinese text gives plain and compressed
    // endings apart, the English one gives them in a single list.
    const auto plain = [](const InputEnding& e) {
        return e.kind == InputKind::fastq && !e.compressed;
    };
    const auto packed = [](const InputEnding& e) {
        return e.kind == InputKind::fastq && e.compressed;
    };
    const auto fastq = [](const InputEnding& e) { return e.kind == InputKind::fastq; };
    std::string help = usage_text();
    EXPECT_TRUE(contains(help, "（" + input_endings_listed(plain, ".", "、") + "，或压缩的" +
                                   input_endings_listed(packed, ".", "、") + "）"));
    // The English list may be wrapped over several help lines. Each pass turns one line break and
    // two spaces of its indent into a single space, so the loop ends once no such break is left.
    // It runs after the Chinese check, which looks at the text as printed.
    for (std::size_t at; (at = help.find("\n  ")) != std::string::npos;) help.replace(at, 3, " ");
    EXPECT_TRUE(contains(help, "(" + input_endings_listed(fastq, ".", ", ") + ")")) << help;
}

TEST(CommandLine, HelpVersionAndBadArgumentsTouchNothing) {
    SKIP_WITHOUT_POSIX_SHELL();
    // The out and err columns are parts to look for in the two streams, not the whole text, so the
    // long help can be checked over several rows. In "a -2 b" the option is accepted and a is the
    // folder, which leaves b as the argument refused.
    const struct {
        const char* arguments;
        int status;
        std::string out;
        const char* err;
    } cases[] = {
        {"--help", 0,
         "Usage: genestitch [--both-strands] [--read-length N|auto] [--genetic-code N] [--threads "
         "N]",
         ""},
        {"-h", 0,
         "用法：genestitch [--both-strands] [--read-length N|auto] [--genetic-code N] [--threads "
         "N]",
         ""},
        {"--help", 0, "\n      --threads N     use at most N threads at once", ""},
        {"--help", 0, "2 a bad argument or a folder that cannot be entered", ""},
        {"--read-length 41", 2, "", "whole number of at least 42"},
        {"--read-length=0", 2, "", "参数 \"0\" 有误：读长应为auto或不小于42的整数"},
        {"--read-length 150bp", 2, "", "must be auto or a whole number"},
        {"--read-length", 2, "", "the read length is missing"},
        {"--help", 0, "      --genetic-code N", ""},
        {"--genetic-code 7", 2, "", "参数 \"7\" 有误：密码子表应为NCBI的1-6, 9-16, 21-25之一"},
        {"--genetic-code=26", 2, "", "must be one of NCBI's tables 1-6, 9-16, 21-25"},
        {"--genetic-code", 2, "", "the genetic code is missing"},
        {"--threads 0", 2, "", "参数 \"0\" 有误：线程数应为不小于1的整数"},
        {"--threads=-3", 2, "", "the number of threads must be a whole number of at least 1"},
        {"--threads 2x", 2, "", "参数 \"2x\" 有误"},
        {"x --threads", 2, "", "the number of threads is missing"},
        {"--both-strands -x", 2, "", "unknown argument \"-x\""},
        {"a -2 b", 2, "", "unknown argument \"b\""},
        {"--version", 0, "genestitch " + std::string(kVersion) + " (build ", ""},
        {"--frobnicate", 2, "", "unknown argument \"--frobnicate\""},
        {"a b", 2, "", "unknown argument \"b\""},
        {"no_such_folder", 2, "", "cannot enter the folder \"no_such_folder\""},
    };
    for (const auto& c : cases) {
        // A fresh folder for each row, so that a file left by one row cannot be blamed on another.
        TempFolder folder;
        folder.write("genes.fa", ">g\nATGAAATAG\n");
        const Ran ran = run_executable(folder, c.arguments);
        EXPECT_EQ(ran.status, c.status) << c.arguments;
        EXPECT_TRUE(contains(ran.out, c.out)) << c.arguments << ": " << ran.out;
        EXPECT_TRUE(contains(ran.err, c.err)) << c.arguments << ": " << ran.err;
        // A run that had started would have left its log here, so the unchanged listing shows that
        // these arguments end the program before it makes a file.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"genes.fa"}) << c.arguments;
    }
}

TEST(CommandLine, FolderArgumentRunsThereAsIfStartedThere) {
    SKIP_WITHOUT_POSIX_SHELL();
    TempFolder outside;
    std::filesystem::create_directory(outside.path() / "data");
    // The reference is 31 bytes and the reads file 32, and discovery takes the smallest file as
    // the reference; a read header one letter shorter would make them tie. The unnamed streams
    // close at the end of their statements, so both files are complete before the run.
    std::ofstream(outside.path() / "data" / "genes.fa") << ">g\nATGAAATAGATGAAATAGATGAAATAG\n";
    std::ofstream(outside.path() / "data" / "r.fq") << "@r1\nATGAAATAGATGAAATAGATGAAATAG\n";
    const Ran ran = run_executable(outside, "data");
    EXPECT_EQ(ran.status, 0);
    EXPECT_TRUE(contains(ran.out, "参考基因文件为:genes.fa\nclean data文件为:r.fq\n"));
    EXPECT_EQ(outside.names(), std::vector<std::string>{"data"});
    EXPECT_TRUE(std::filesystem::exists(outside.path() / "data" / "00_日志.txt"));
}

TEST(CommandLine, Parsing) {
    EXPECT_EQ(parse_command_line({}).kind, Command::Kind::run);
    EXPECT_EQ(parse_command_line({"x"}).folder, "x");
    // The help option has to stand alone: with another argument beside it, in either order, the
    // command is refused.
    EXPECT_EQ(parse_command_line({"--help", "x"}).kind, Command::Kind::bad_argument);
    EXPECT_EQ(parse_command_line({"-"}).kind, Command::Kind::bad_argument);
    EXPECT_FALSE(parse_command_line({"x"}).both_strands);
    // The first list spells out its type because the type of the whole braced list is deduced from
    // it; the other two convert to it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--both-strands"}, {"-2", "x"}, {"x", "--both-strands"}}) {
        const Command command = parse_command_line(arguments);
        EXPECT_EQ(command.kind, Command::Kind::run);
        EXPECT_TRUE(command.both_strands);
        // The two lists with two arguments name the folder x; the first holds the option alone.
        EXPECT_EQ(command.folder, arguments.size() == 2 ? "x" : "");
    }
    EXPECT_EQ(parse_command_line({"-2", "--help"}).kind, Command::Kind::bad_argument);
    // The read length, before or after the folder, in one argument or two.
    const struct {
        std::vector<std::string> arguments;
        ReadLengthAnswer::Kind kind;
        // Expected to be 0 unless the kind is given, since the other two kinds carry no number.
        std::int64_t length;
    } lengths[] = {
        {{"--read-length", "50", "x"}, ReadLengthAnswer::Kind::given, 50},
        {{"x", "--read-length=42"}, ReadLengthAnswer::Kind::given, 42},
        {{"--read-length", "auto", "x"}, ReadLengthAnswer::Kind::automatic, 0},
        {{"x"}, ReadLengthAnswer::Kind::typed, 0},
    };
    for (const auto& c : lengths) {
        const Command command = parse_command_line(c.arguments);
        EXPECT_EQ(command.kind, Command::Kind::run);
        EXPECT_EQ(command.folder, "x");
        EXPECT_EQ(command.read_length.kind, c.kind);
        EXPECT_EQ(command.read_length.length, c.length);
    }
}

// The genetic code by NCBI's id, in one argument or two; 0: not understood.
TEST(CommandLine, GeneticCode) {
    // The word right after the option is taken as its value, so -2 is refused here although
    // elsewhere it asks for both strands. The whole value must be a number: 2x and a leading space
    // both fail.
    const struct {
        std::vector<std::string> arguments;
        int code;
        const char* bad;  // the argument named when not understood
    } cases[] = {
        {{"x"}, 1, ""},
        {{"--genetic-code", "2", "x"}, 2, ""},
        {{"x", "--genetic-code=11"}, 11, ""},
        {{"--genetic-code", "25", "-2", "x"}, 25, ""},
        {{"--genetic-code", "1", "x"}, 1, ""},
        {{"--genetic-code", "7", "x"}, 0, "7"},  // merged into 4 by NCBI
        {{"--genetic-code", "0"}, 0, "0"},
        {{"--genetic-code", "19"}, 0, "19"},
        {{"--genetic-code", "26"}, 0, "26"},
        {{"--genetic-code", "-2"}, 0, "-2"},
        {{"--genetic-code", "2x"}, 0, "2x"},
        {{"--genetic-code", " 2"}, 0, " 2"},
        {{"--genetic-code="}, 0, ""},
        {{"--genetic-code", "99999999999"}, 0, "99999999999"},
        {{"x", "--genetic-code"}, 0, "--genetic-code"},
        {{"--genetic-code2"}, 0, "--genetic-code2"},
    };
    for (const auto& c : cases) {
        const Command command = parse_command_line(c.arguments);
        const std::string shown = c.arguments.back();
        // A refused value is named itself, such as 26. The option is named instead where its value
        // is missing, or where the word, such as --genetic-code2, is no known option.
        if (c.code == 0) {
            EXPECT_EQ(command.kind, Command::Kind::bad_argument) << shown;
            EXPECT_EQ(command.argument, c.bad) << shown;
            continue;
        }
        EXPECT_EQ(command.kind, Command::Kind::run) << shown;
        EXPECT_EQ(command.folder, "x");
        EXPECT_EQ(command.genetic_code.id(), c.code) << shown;
    }
}

// The threads, in one argument or two, beside the other options; 0 (the default) leaves them to
// the machine, and a number past any step's bound is taken as given.
TEST(CommandLine, Threads) {
    // A thread count too large for the type is held at its top value, 4294967295, whereas an
    // oversized genetic code is refused. Zero can be had just by leaving the option out; typed, it
    // is an error.
    const struct {
        std::vector<std::string> arguments;
        Command::Kind kind;
        unsigned threads;
        const char* bad;  // the argument not understood, for a bad one
    } cases[] = {
        {{"x"}, Command::Kind::run, 0, ""},
        {{"--threads", "1", "x"}, Command::Kind::run, 1, ""},
        {{"x", "--threads=16"}, Command::Kind::run, 16, ""},
        {{"--threads", "2", "-2", "--read-length", "auto", "x"}, Command::Kind::run, 2, ""},
        {{"--threads", "99999999999999999999", "x"}, Command::Kind::run, 4294967295u, ""},
        {{"--threads", "0", "x"}, Command::Kind::bad_argument, 0, "0"},
        {{"--threads", "-1", "x"}, Command::Kind::bad_argument, 0, "-1"},
        {{"--threads=", "x"}, Command::Kind::bad_argument, 0, ""},
        {{"--threads", "four", "x"}, Command::Kind::bad_argument, 0, "four"},
        {{"x", "--threads"}, Command::Kind::bad_argument, 0, "--threads"},
        // The value is taken as the option's, never as the folder.
        {{"--threads", "x"}, Command::Kind::bad_argument, 0, "x"},
        {{"--threads3", "x"}, Command::Kind::bad_argument, 0, "--threads3"},
    };
    for (const auto& c : cases) {
        const Command command = parse_command_line(c.arguments);
        // The whole list is printed because many rows end in the same x, which would not tell them
        // apart.
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(command.kind, c.kind) << shown;
        if (c.kind == Command::Kind::run) {
            EXPECT_EQ(command.threads, c.threads) << shown;
            EXPECT_EQ(command.folder, "x") << shown;
        } else {
            EXPECT_EQ(command.argument, c.bad) << shown;
        }
    }
    // Here 2 is the option's value and -2 the next option; neither may be taken for the other.
    EXPECT_TRUE(parse_command_line({"--threads", "2", "-2", "x"}).both_strands);
}

}  // namespace
}  // namespace genestitch
