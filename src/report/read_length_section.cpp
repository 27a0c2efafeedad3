/*
 * Renders the read-length part of the HTML report from the settled lengths in RunReport. For each
 * entry, one_file puts together a heading, the histogram of hit reads, a table with the length in
 * effect and the linked reads kept, and where due the confirmed pairs and a warning.
 * read_length_section walks the entries in order and decides which of them carries the sample's
 * table, so that files sharing a choice do not repeat it. The helpers return an empty string when
 * they have nothing to show, and the caller simply appends it.
 */
#include "report/read_length_section.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "method/parameters.hpp"
#include "report/html_text.hpp"

namespace genestitch {

namespace {

std::string files_text(const std::vector<std::string>& files) {
    std::string out;
    for (const std::string& file : files) out += (out.empty() ? "" : " + ") + file;
    return out;
}

// Gives plain text, not HTML: one_file escapes the whole result, so a sample or file name must not
// be escaped here as well.
std::string source_text(const ReportedReadLength& r) {
    const SettledReadLength& s = r.settled;
    switch (s.source) {
        case ReadLengthSource::uniform:
            return "reads等长";
        case ReadLengthSource::typed:
            return "输入";
        case ReadLengthSource::given:
            return "--read-length " + std::to_string(s.length);
        case ReadLengthSource::automatic:
            // An automatic length without a sample record can name just the option, since there is
            // no sample or file list to cite.
            if (!r.sample) return "--read-length auto";
            return "--read-length auto：样品" + r.sample->name + "（" +
                   files_text(r.sample->files) +
                   "）的同一读长，取仍能确认2×切片长度所确认的每一个相邻切片对的最长读长";
    }
    return {};
}

// Bars of the hit reads per length, from the shortest to the longest; the least length the
// grading can use and the length in effect marked.
std::string histogram(const SettledReadLength& s) {
    // front() and back() below need at least one entry, and their use as the shortest and longest
    // length needs the histogram sorted by length.
    if (s.histogram.empty()) return {};
    const double width = 600, height = 60, top = 14, left = 40;
    const std::int64_t first = s.histogram.front().first, last = s.histogram.back().first;
    // Both end lengths count, so 100 to 150 spans 51 steps, and a single length spans 1 instead of
    // dividing by zero.
    const double span = static_cast<double>(std::max<std::int64_t>(last - first + 1, 1));
    // Starting at 1 keeps the height division valid even if every count is zero.
    std::size_t most = 1;
    for (const auto& [length, reads] : s.histogram) most = std::max(most, reads);
    const auto x = [&](double length) {
        // Gives the left edge of a length's bar: with lengths 100 to 150, length 125 lies at 40 +
        // 25 / 51 * 600, about 334.1.
        return left + (length - static_cast<double>(first)) / span * width;
    };
    // Half a unit is left as a gap between bars; from a span of 400 on that would leave less than
    // 1, so the width stays at 1 to keep the bars visible.
    const double bar = std::max(1.0, width / span - 0.5);
    const auto at = [](double v) { return formatted("%.1f", v); };
    const auto whole = [](double v) { return formatted("%.0f", v); };
    std::string out =
        Tag("svg")("width", whole(width + left + 20))("height", whole(height + top + 18)).open();
    for (const auto& [length, reads] : s.histogram) {
        const double h = static_cast<double>(reads) / static_cast<double>(most) * height;
        out += Tag("rect")("class", "reads")("x", at(x(static_cast<double>(length))))(
                   "y", at(top + height - h))("width", at(bar))("height", at(h))
                   .empty();
    }
    const auto mark = [&](std::int64_t length, const char* css, const std::string& label) {
        // A mark beyond the drawn lengths is left out rather than drawn off the plot; last + 1
        // still passes because it is the right edge of the last bar.
        if (length < first || length > last + 1) return;
        const double where = x(static_cast<double>(length));
        out += Tag("line")("class", css)("x1", at(where))("x2", at(where))("y1", whole(top))(
                   "y2", whole(top + height))
                   .empty();
        out += Tag("text")("x", at(where + 2))("y", whole(top - 3)).open() + escaped(label) +
               "</text>";
    };
    mark(s.least, "threshold", "2×切片 " + std::to_string(s.least));
    mark(s.length, "axis", "读长 " + std::to_string(s.length));
    const std::string below = whole(top + height + 14);
    out += Tag("text")("x", whole(left))("y", below).open() + std::to_string(first) + " nt</text>";
    out += Tag("text")("x", whole(left + width - 30))("y", below).open() + std::to_string(last) +
           " nt</text>";
    return out + "</svg>";
}

std::string short_reads_warning(const SettledReadLength& s) {
    // Without hit reads there is no share to compute, and the division below would have a zero
    // divisor.
    if (s.hit_reads == 0) return {};
    const double share =
        static_cast<double>(s.shorter_than_least) / static_cast<double>(s.hit_reads);
    if (share < kShortReadsWorthSaying) return {};
    return "<p class=\"warning\">" + percent(share) + "的reads短于2×切片长度（" +
           std::to_string(s.least) + " nt），无法同时含有两个相邻切片</p>";
}

// Per read length, the adjacent pairs it confirms in the sample's files: a row for each stretch
// of lengths that confirms the same pairs, from twice the slice length on.
std::string confirmed_pairs_table(const SampleReadLength& sample) {
    const ReadLengthChoice& c = sample.choice;
    // The pairs confirmed at the least length are the yardstick for each row. The difference in
    // the last column is unsigned, so it relies on no longer length confirming more than this.
    const std::size_t most = c.confirmed_at(c.least);
    std::string out =
        "<p>样品" + escaped(sample.name) + "（" + escaped(files_text(sample.files)) +
        "）：2×切片长度（" + std::to_string(c.least) + " nt）确认" + std::to_string(c.pairs) +
        "个相邻切片对中的" + std::to_string(most) + "个，读长" + std::to_string(c.chosen) +
        "是仍确认它们全部的最长读长（一个切片对至少要有" + std::to_string(kSupportThreshold) +
        "条不短于读长的linked reads把它连在一起）。</p>";
    out +=
        "<details><summary>各读长确认的相邻切片对 <small>pairs confirmed per read "
        "length</small></summary><table class=\"confirmed-pairs\"><tr><th>读长</th>"
        "<th>确认的相邻切片对</th><th>比2×切片长度少</th></tr>";
    const auto row = [&](const std::string& lengths, std::size_t confirmed, bool chosen) {
        out += std::string(chosen ? "<tr class=\"chosen\">" : "<tr>") + "<td>" + lengths +
               (chosen ? "（所选）" : "") + "</td><td class=\"n\">" + std::to_string(confirmed) +
               "</td><td class=\"n\">" + std::to_string(most - confirmed) + "</td></tr>";
    };
    // Steps must come with rising up_to. With least 60 and steps up to 80 and 100, the rows read
    // 60–80, 81–100 and ≥ 101.
    std::int64_t from = c.least;
    for (const ReadLengthChoice::Step& step : c.steps) {
        // A step that ends below the current start has no length left to show, as with one wholly
        // under the least length.
        if (step.up_to < from) continue;
        row(step.up_to == from ? std::to_string(from)
                               : std::to_string(from) + "–" + std::to_string(step.up_to),
            step.confirmed, c.chosen >= from && c.chosen <= step.up_to);
        from = step.up_to + 1;
    }
    // Lengths past the last step confirm no pair, and the chosen length is marked here if it lies
    // among them.
    row("≥ " + std::to_string(from), 0, c.chosen >= from);
    return out + "</table></details>";
}

std::string one_file(const ReportedReadLength& r, bool shows_sample) {
    const SettledReadLength& s = r.settled;
    // A file with no linked reads to begin with has lost none, so it shows as fully kept instead
    // of dividing by zero.
    const double kept =
        s.linked_before ? static_cast<double>(s.linked_kept) / static_cast<double>(s.linked_before)
                        : 1.0;
    std::string out = "<h3>" + escaped(r.file_name) + "，" + std::to_string(r.k) + " nt" +
                      (r.pass == PassKind::verification ? "（验证）" : "") + "</h3>";
    out += histogram(s);
    out += "<table class=\"read-length\"><tr><th>读长</th><td class=\"n\">" +
           std::to_string(s.length) + "</td><td>" + escaped(source_text(r)) + "</td></tr>";
    out += "<tr><th>保留的linked reads</th><td class=\"n\">" + std::to_string(s.linked_kept) +
           " / " + std::to_string(s.linked_before) + "</td><td>" + percent(kept) +
           "</td></tr></table>";
    // The sample is dereferenced unchecked, so the caller may pass true just for an entry that has
    // one.
    if (shows_sample) out += confirmed_pairs_table(*r.sample);
    return out + short_reads_warning(s);
}

}  // namespace

std::string read_length_section(const RunReport& report) {
    if (report.read_lengths.empty()) return {};
    std::string out = "<h2>读长 <small>read length</small></h2>";
    // A sample's choice under the first of its files, in each pass.
    std::set<std::pair<std::string, int>> shown;
    // The && keeps the order needed: an entry without a sample is not dereferenced and marks
    // nothing as shown. emplace reports true for the first entry of a sample at one k, so a second
    // file at that k gets no table while another k gets its own.
    for (const ReportedReadLength& r : report.read_lengths)
        out += one_file(r, r.sample && shown.emplace(r.sample->name, r.k).second);
    return out;
}

}  // namespace genestitch
