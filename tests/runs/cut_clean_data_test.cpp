// A clean-data file whose records are not whole (a file cut off, or still being copied; quality
// lines of another length than their reads): every read is taken as before, and the file is named
// on standard error and in the report.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "report/html_report.hpp"
#include "sample/alignment_file.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

struct Outcome {
    std::string console, errors;
    std::map<std::string, std::string> files;  // the folder's path in them made FOLDER
};

Outcome run_in(const TempFolder& folder) {
    ScriptedConsole console({"", ""});
    SortedWorkspace files(folder.path());
    FixedClock clock;
    std::ostringstream errors;
    run_genestitch(console, files, clock, errors, false);
    Outcome out{console.output(), errors.str(), {}};
    const std::string path = utf8_of(folder.path());
    for (const std::string& name : folder.names()) {
        std::string text = folder.read_bytes(name);
        for (std::size_t at; (at = text.find(path)) != std::string::npos;)
            text.replace(at, path.size(), "FOLDER");
        out.files[name] = text;
    }
    return out;
}

TEST(CutCleanData, NamedOnStandardErrorAndInTheReportWhileEveryReadIsTakenAsBefore) {
    TempFolder whole_folder, cut_folder;
    copy_bundled_example(whole_folder);
    copy_bundled_example(cut_folder);
    // The third record's quality line two letters too long, and the file cut in its last quality
    // line: each read whole.
    auto lines = lines_of(cut_folder.read_bytes("reads_B.fq"));
    ASSERT_EQ(lines[11].size(), 150u);
    lines[11] += "FF";
    lines.back().resize(40);
    std::string cut;
    for (const std::string& line : lines) cut += line + "\n";
    cut.pop_back();
    cut_folder.write("reads_B.fq", cut);

    const Outcome whole = run_in(whole_folder), damaged = run_in(cut_folder);
    ASSERT_TRUE(contains(whole.console, "所有程序运行完毕")) << whole.console;
    EXPECT_EQ(whole.errors, "");
    EXPECT_EQ(damaged.errors,
              "genestitch：clean data文件\"reads_B.fq\"在最后一条记录的中间结束：文件可能被截断或仍"
              "在复制中，请确认文件完整后重新运行\n");
    EXPECT_EQ(damaged.console, whole.console);
    ASSERT_EQ(damaged.files.size(), whole.files.size());
    for (const auto& [name, text] : whole.files) {
        // The alignment file holds the reads' qualities, which the cut read lacks.
        if (name == "reads_B.fq" || name == kReportName || name == kAlignmentFileName ||
            name == kAlignmentIndexName)
            continue;
        EXPECT_EQ(damaged.files.count(name) ? damaged.files.at(name) : "(none)", text) << name;
    }

    // The report holds its section, and is otherwise the whole file's.
    const std::string report = damaged.files.at(std::string(kReportName));
    const std::string section =
        "<h2>clean data文件的问题 <small>input file faults</small></h2><table "
        "class=\"input-faults\"><tr><th>文件</th><th>问题</th></tr><tr><td>reads_B.fq</td><td "
        "class=\"warning\">在最后一条记录的中间结束：文件可能被截断或仍在复制中，请确认文件完整后"
        "重新运行</td></tr><tr><td>reads_B.fq</td><td>1条reads的质量行长度与序列长度不同（这些reads"
        "的碱基照常使用）</td></tr></table>";
    ASSERT_EQ(occurrences(report, section), 1u) << report;
    std::string without = report;
    without.erase(without.find(section), section.size());
    EXPECT_EQ(without, whole.files.at(std::string(kReportName)));
    EXPECT_FALSE(contains(whole.files.at(std::string(kReportName)), "input-faults"));
}

}  // namespace
}  // namespace genestitch
