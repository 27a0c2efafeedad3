/*
 * Picks the run's input files from the working folder by name and opens them. Names that fit are
 * numbered from 1 in listing order; the smallest file becomes the reference and the others clean
 * data, and each choice is printed and logged. Opening is a separate step that gives the user one
 * chance to type another name before the run stops.
 */
#include "run/discovery.hpp"

#include <stdexcept>

#include "run/run_log.hpp"

namespace genestitch {

namespace {

bool ends_with(std::string_view s, std::string_view end) {
    // The size test comes first because the subtraction would wrap for a name shorter than the
    // ending.
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
bool starts_with(std::string_view s, std::string_view start) {
    return s.size() >= start.size() && s.substr(0, start.size()) == start;
}

// Extraction and merged reads files of an earlier run would otherwise be read as clean data.
bool is_own_output(std::string_view name) {
    if (name == kRunLogName || name == kReliableResultsName || name == kAllResultsName) return true;
    if (starts_with(name, "00_") && ends_with(name, "_（clean_reads_提取）.txt")) return true;
    return starts_with(name, "00_clean_reads_合并（") && ends_with(name, "）.txt");
}

// Returns a number counted from 1, not an index. The strict comparison keeps the earliest of equal
// sizes: 500, 300, 300 gives 2. The list must not be empty.
std::size_t choose_reference(const Session& session, const std::vector<std::string>& names) {
    if (names.size() == 1) return 1;
    std::size_t best = 1;
    std::uint64_t best_size = session.files().size_of(names[0]);
    for (std::size_t number = 2; number <= names.size(); ++number) {
        const std::uint64_t size = session.files().size_of(names[number - 1]);
        if (size < best_size) {
            best = number;
            best_size = size;
        }
    }
    return best;
}

}  // namespace

bool is_candidate_name(std::string_view name) {
    // Case matters and no dot is needed: reads.fq and plain fq match, reads.FQ does not.
    const bool ending = ends_with(name, "txt") || ends_with(name, "fq") || ends_with(name, "fa");
    return ending && !is_own_output(name);
}

InputFiles discover_inputs(Session& session) {
    InputFiles inputs;
    for (std::string& name : session.files().list_names())
        if (is_candidate_name(name)) inputs.names.push_back(std::move(name));
    if (inputs.names.empty())
        throw std::runtime_error("工作文件夹中没有可用的输入文件（文件名以txt、fq或fa结尾）");

    inputs.reference_number = choose_reference(session, inputs.names);
    session.print("参考基因文件为:" + inputs.reference_name());
    session.log().line(" 参考基因文件为:" + inputs.reference_name());

    session.log().begin_timed_line();
    std::size_t running = 0;
    for (std::size_t number = 1; number <= inputs.names.size(); ++number) {
        // clean_numbers keeps file numbers, while `running` counts clean files alone: with
        // reference 2 of 3, files 1 and 3 are logged as 1 and 2.
        if (number == inputs.reference_number) continue;
        inputs.clean_numbers.push_back(number);
        session.print("clean data文件为:" + inputs.name(number));
        session.log().untimed(" clean data文件" + std::to_string(++running) + ":" +
                              inputs.name(number));
    }
    // Reached when the folder offers a single candidate, which has already been taken as the
    // reference.
    if (inputs.clean_numbers.empty())
        session.stop("clean data文件不存在，确保文件和此程序位于同一文件夹！",
                     " clean data文件不存在，确保文件和此程序位于同一文件夹！");
    return inputs;
}

OpenedInput open_chosen_file(Session& session, const std::string& name, FileRole role) {
    if (auto file = session.files().open_input(name)) return {name, std::move(*file)};
    const std::string_view prompt =
        role == FileRole::reference
            ? "\n参考基因文件名称错误，\n确保参考基因文件和此程序位于同一文件夹，\n请输入参考基因文"
              "件名称："
            : "\nclean data文件名称输入错误，\n确保文件和此程序位于同一文件夹，\n请输入clean "
              "data文件名称：";
    std::string typed = session.prompt(prompt);
    // The result carries the typed name, not the one first chosen.
    if (auto file = session.files().open_input(typed)) return {std::move(typed), std::move(*file)};
    session.stop("\n文件名称输入错误，程序终止！", " 文件名称输入错误，程序终止！");
}

void stop_not_utf8(Session& session, std::string_view name) {
    const std::string file(name);
    session.stop(
        "\n请注意\"" + file + "\"文件内容不是utf-8编码!\n请转换为utf-8编码，否则文件无法读取！",
        " 请注意" + file + "文件内容不是utf-8编码!请转换为utf-8编码，否则文件无法读取！");
}

}  // namespace genestitch
