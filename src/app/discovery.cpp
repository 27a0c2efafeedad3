/*
 * Settles which files of the working folder a run uses and in which role, and opens them. The
 * folder's names are filtered, numbered from 1 in the order listed and split into one reference
 * and the clean data; InputFiles keeps those numbers, and names are looked up by them. Opening
 * goes by name and allows one typed replacement. Without usable inputs the run ends here, before a
 * file is opened.
 */
#include "app/discovery.hpp"

#include <stdexcept>

#include "app/run_log.hpp"
#include "io/input_kinds.hpp"
#include "platform/file_system.hpp"
#include "reads/extraction_files.hpp"
#include "report/answers.hpp"
#include "results/result_table.hpp"
#include "sample/reference_file.hpp"

namespace genestitch {

namespace {

// Outputs of an earlier run would otherwise be read as inputs.
bool is_own_output(std::string_view name) {
    // A new kind of output whose name has an input ending must be added here, or the next run in
    // the folder would list it among its inputs.
    return name == kRunLogName || is_result_file_name(name) || is_extraction_output_name(name) ||
           is_conclusion_file_name(name) || name == kReferenceFileName;
}

// Needs at least one name and returns a number counted from 1, not an index. A lone file is chosen
// without asking for its size.
std::size_t choose_reference(const Session& session, const std::vector<std::string>& names) {
    if (names.size() == 1) return 1;
    std::size_t best = 1;
    std::uint64_t best_size = session.files().size_of(names[0]);
    for (std::size_t number = 2; number <= names.size(); ++number) {
        const std::uint64_t size = session.files().size_of(names[number - 1]);
        // Strictly smaller, so a tie stays with the lower number: sizes 900, 40 and 40 give file
        // 2.
        if (size < best_size) {
            best = number;
            best_size = size;
        }
    }
    return best;
}

// "（文件名以txt、fq……结尾，或以fq.gz……结尾）".
std::string endings_wanted() {
    const auto plain = [](const InputEnding& e) { return !e.compressed; };
    const auto compressed = [](const InputEnding& e) { return e.compressed; };
    std::string text = "（文件名以";
    text += input_endings_listed(plain, "", "、");
    text += "结尾，或以";
    text += input_endings_listed(compressed, "", "、");
    text += "结尾）";
    return text;
}

}  // namespace

bool is_candidate_name(std::string_view name) {
    return has_input_ending(name) && !is_own_output(name);
}

InputFiles discover_inputs(Session& session) {
    InputFiles inputs;
    for (std::string& name : session.files().list_names())
        if (is_candidate_name(name) && session.files().is_file_or_folder(name))
            inputs.names.push_back(std::move(name));
    // This check must come before choose_reference, which reads the first name unconditionally.
    if (inputs.names.empty())
        throw std::runtime_error("工作文件夹\"" + utf8_of(session.files().dir()) +
                                 "\"中没有可用的输入文件" + endings_wanted());

    inputs.reference_number = choose_reference(session, inputs.names);
    session.say("参考基因文件为:" + inputs.reference_name());

    session.begin_timed_log_line();
    // Counts the clean-data files alone. With file 2 of 3 as the reference, file 3 is logged as
    // clean-data file 2.
    std::size_t running = 0;
    for (std::size_t number = 1; number <= inputs.names.size(); ++number) {
        if (number == inputs.reference_number) continue;
        inputs.clean_numbers.push_back(number);
        session.print("clean data文件为:" + inputs.name(number));
        session.log_untimed(" clean data文件" + std::to_string(++running) + ":" +
                            inputs.name(number));
    }
    // Reached with a single candidate, which has already become the reference.
    if (inputs.clean_numbers.empty())
        session.stop("clean data文件不存在，确保文件和此程序位于同一文件夹！",
                     " clean data文件不存在，确保文件和此程序位于同一文件夹！");
    return inputs;
}

std::unique_ptr<ByteSource> open_chosen_file(Session& session, const std::string& name,
                                             FileRole role) {
    if (auto file = session.files().open_input(name)) return file;
    const std::string_view prompt =
        role == FileRole::reference
            ? "\n参考基因文件名称错误，\n确保参考基因文件和此程序位于同一文件夹，\n请输入参考基因文"
              "件名称："
            : "\nclean data文件名称输入错误，\n确保文件和此程序位于同一文件夹，\n请输入clean "
              "data文件名称：";
    // The typed name is not checked against the candidate rules, nor is it stored in InputFiles,
    // so the next pass tries the listed name first again.
    if (auto file = session.files().open_input(session.prompt(prompt))) return file;
    session.stop("\n文件名称输入错误，程序终止！", " 文件名称输入错误，程序终止！");
}

}  // namespace genestitch
