/*
 * Turns the record faults counted per input file into one HTML table, with a row for each kind of
 * fault a file has, in the order of report.files.
 */
#include "report/input_faults_section.hpp"

#include "report/html_text.hpp"

namespace genestitch {

namespace {

// The fault goes in as HTML, so a caller must escape outside text in it first; the file name is
// escaped here.
std::string row(const std::string& file, const std::string& fault, bool warning) {
    return "<tr><td>" + escaped(file) + "</td><td" + (warning ? " class=\"warning\"" : "") + ">" +
           fault + "</td></tr>";
}

}  // namespace

std::string input_faults_section(const RunReport& report) {
    std::string rows;
    for (const ReportedFile& f : report.files) {
        if (f.last_record_cut)
            rows += row(f.name,
                        "在最后一条记录的中间结束：文件可能被截断或仍在复制中，请确认文件完整后"
                        "重新运行",
                        true);
        // Independent of the check above, so a file with both faults gets two rows.
        if (f.quality_length_differs > 0)
            rows += row(f.name,
                        std::to_string(f.quality_length_differs) +
                            "条reads的质量行长度与序列长度不同（这些reads的碱基照常使用）",
                        false);
    }
    if (rows.empty()) return {};
    return "<h2>clean data文件的问题 <small>input file faults</small></h2><table "
           "class=\"input-faults\"><tr><th>文件</th><th>问题</th></tr>" +
           rows + "</table>";
}

}  // namespace genestitch
