#include "report/read_length_section.hpp"

#include <algorithm>

#include "method/parameters.hpp"
#include "report/html_text.hpp"

namespace genestitch {

namespace {

// Beyond this share of reads too short for two slices, the report says so.
constexpr double kShortReadsWorthSaying = 0.2;

// Why auto chooses what it does for these reads.
std::string auto_rule(const SettledReadLength& s) {
    const std::string depth = "覆盖深度约" + formatted("%.0f", s.coverage) + "×";
    if (s.coverage < kAutoDeepCoverage)
        return depth + "，低于" + formatted("%.0f", kAutoDeepCoverage) +
               "×：保留所有能含两个相邻切片的reads（读长取2×切片长度），短reads覆盖基因两端";
    return depth +
           "：取reads长度的下四分位，更严格的覆盖度窗口把测序错误形成的突变体排除在较可靠结果之外";
}

std::string source_text(const SettledReadLength& s) {
    switch (s.source) {
        case ReadLengthSource::uniform:
            return "reads等长";
        case ReadLengthSource::typed:
            return "输入";
        case ReadLengthSource::given:
            return "--read-length " + std::to_string(s.length);
        case ReadLengthSource::automatic:
            return "--read-length auto：" + auto_rule(s);
    }
    return {};
}

// Bars of the hit reads per length, from the shortest to the longest; the least length the
// grading can use and the length in effect marked.
std::string histogram(const SettledReadLength& s) {
    if (s.histogram.empty()) return {};
    const double width = 600, height = 60, top = 14, left = 40;
    const std::int64_t first = s.histogram.front().first, last = s.histogram.back().first;
    const double span = static_cast<double>(std::max<std::int64_t>(last - first + 1, 1));
    std::size_t most = 1;
    for (const auto& [length, reads] : s.histogram) most = std::max(most, reads);
    const auto x = [&](double length) {
        return left + (length - static_cast<double>(first)) / span * width;
    };
    const double bar = std::max(1.0, width / span - 0.5);
    std::string out = "<svg width=\"" + formatted("%.0f", width + left + 20) + "\" height=\"" +
                      formatted("%.0f", height + top + 18) + "\">";
    for (const auto& [length, reads] : s.histogram) {
        const double h = static_cast<double>(reads) / static_cast<double>(most) * height;
        out += "<rect class=\"reads\" x=\"" + formatted("%.1f", x(static_cast<double>(length))) +
               "\" y=\"" + formatted("%.1f", top + height - h) + "\" width=\"" +
               formatted("%.1f", bar) + "\" height=\"" + formatted("%.1f", h) + "\"/>";
    }
    const auto mark = [&](std::int64_t length, const char* css, const std::string& label) {
        if (length < first || length > last + 1) return;
        const double at = x(static_cast<double>(length));
        out += "<line class=\"" + std::string(css) + "\" x1=\"" + formatted("%.1f", at) +
               "\" x2=\"" + formatted("%.1f", at) + "\" y1=\"" + formatted("%.0f", top) +
               "\" y2=\"" + formatted("%.0f", top + height) + "\"/><text x=\"" +
               formatted("%.1f", at + 2) + "\" y=\"" + formatted("%.0f", top - 3) + "\">" +
               escaped(label) + "</text>";
    };
    mark(s.least, "threshold", "2×切片 " + std::to_string(s.least));
    mark(s.length, "axis", "读长 " + std::to_string(s.length));
    out += "<text x=\"" + formatted("%.0f", left) + "\" y=\"" +
           formatted("%.0f", top + height + 14) + "\">" + std::to_string(first) +
           " nt</text><text x=\"" + formatted("%.0f", left + width - 30) + "\" y=\"" +
           formatted("%.0f", top + height + 14) + "\">" + std::to_string(last) + " nt</text>";
    return out + "</svg>";
}

std::string short_reads_warning(const SettledReadLength& s) {
    if (s.hit_reads == 0) return {};
    const double share =
        static_cast<double>(s.shorter_than_least) / static_cast<double>(s.hit_reads);
    if (share < kShortReadsWorthSaying) return {};
    return "<p class=\"warning\">" + percent(share) + "的reads短于2×切片长度（" +
           std::to_string(s.least) + " nt），无法同时含有两个相邻切片</p>";
}

std::string one_file(const ReportedReadLength& r) {
    const SettledReadLength& s = r.settled;
    const double kept =
        s.linked_before ? static_cast<double>(s.linked_kept) / static_cast<double>(s.linked_before)
                        : 1.0;
    std::string out = "<h3>" + escaped(r.file_name) + "，" + std::to_string(r.k) + " nt" +
                      (r.pass == PassKind::verification ? "（验证）" : "") + "</h3>";
    out += histogram(s);
    out += "<table class=\"read-length\"><tr><th>读长</th><td class=\"n\">" +
           std::to_string(s.length) + "</td><td>" + escaped(source_text(s)) + "</td></tr>";
    out += "<tr><th>保留的linked reads</th><td class=\"n\">" + std::to_string(s.linked_kept) +
           " / " + std::to_string(s.linked_before) + "</td><td>" + percent(kept) + "</td></tr>";
    out += "<tr><th>auto会选择的读长</th><td class=\"n\">" + std::to_string(s.automatic) +
           "</td><td>" + escaped(auto_rule(s)) + "</td></tr></table>";
    return out + short_reads_warning(s);
}

}  // namespace

std::string read_length_section(const RunReport& report) {
    if (report.read_lengths.empty()) return {};
    std::string out = "<h2>读长 <small>read length</small></h2>";
    for (const ReportedReadLength& r : report.read_lengths) out += one_file(r);
    return out;
}

}  // namespace genestitch
