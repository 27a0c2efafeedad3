/*
 * The conclusions become an HTML table, built row by row from the list of GeneConclusion and a
 * parallel list pointing to the same gene's other pass. A first pass supplies the row and is
 * compared with its verification; a verification supplies one itself where no first pass exists.
 * The helpers for sequences and for the reliable file return plain text that the caller escapes,
 * whereas left_out_text returns finished markup. Pairs with nothing to show add no row, and
 * without rows the result is empty.
 */
#include "report/conclusion_section.hpp"

#include <algorithm>

#include "report/html_text.hpp"

namespace genestitch {

namespace {

// Whether the reliable-results file holds a concluded mutant, and why not.
std::string reliable_text(const ConcludedSequence& s) {
    // Frameshifts and joined sequences have no record behind them, so they must be answered before
    // the reliable flag and the grade are consulted.
    if (s.frameshift) return "移码：不拼接，不在结果文件中";
    if (s.joined) return "未拼接出含全部这些突变的记录，不在结果文件中";
    if (s.reliable) return "在较可靠文件中";
    return "不在较可靠文件中：" + s.record_grade + "（较可靠文件只收覆盖度好及极佳的突变记录）";
}

// The reliable records the listing leaves out, grouped by why.
std::string left_out_text(const GeneConclusion& c) {
    // The keys are views into c.left_out, which outlives the map; the names are escaped as they
    // are added, so left.second must not be escaped again.
    std::map<std::string_view, std::pair<int, std::string>> by_reason;
    for (const LeftOutRecord& o : c.left_out) {
        auto& [count, names] = by_reason[o.reason];
        ++count;
        names += (names.empty() ? "" : "、") +
                 escaped(o.name.starts_with('>') ? o.name.substr(1) : o.name);
    }
    std::string out;
    for (const auto& [reason, left] : by_reason)
        out += "<li class=\"warning\">较可靠文件中有" + std::to_string(left.first) +
               "条记录未列入结论序列（" + escaped(reason) + "）：<small>" + left.second +
               "</small></li>";
    return out;
}

std::string concluded_text(const ConcludedSequence& s) {
    std::string out;
    // Two changes read "a + b"; no changes at all means the wild type.
    for (const std::string& change : s.changes) out += (out.empty() ? "" : " + ") + change;
    if (out.empty()) out = "野生型";
    out += " (" + percent(s.fraction) + "，深度" + std::to_string(s.depth) + ")";
    if (s.linkage_unconfirmed) out += " 连锁未经reads证实";
    if (s.linked_by_mates) out += " 连锁经配对reads证实";
    return out;
}

}  // namespace

std::string conclusion_section(const Conclusions& concluded) {
    const std::vector<Sample>& samples = concluded.samples;
    const std::vector<GeneConclusion>& all = concluded.all;
    const std::vector<const GeneConclusion*> others = other_passes(all);
    std::string rows;
    for (std::size_t g = 0; g < all.size(); ++g) {
        const GeneConclusion& c = all[g];
        const GeneConclusion* other = others[g];
        if (c.pass == PassKind::verification && other) continue;
        std::string listed, reliable;
        for (const ConcludedSequence& s : c.sequences) {
            listed += "<li>" + escaped(concluded_text(s));
            // The passes are matched by the full sequence text, not by the names of the changes.
            if (c.pass == PassKind::first && other)
                listed += std::any_of(
                              other->sequences.begin(), other->sequences.end(),
                              [&](const ConcludedSequence& o) { return o.sequence == s.sequence; })
                              ? "，验证轮确认"
                              : "，<span class=\"warning\">验证轮未见</span>";
            listed += "</li>";
            // The wild type gets no line about the reliable file.
            if (!s.changes.empty()) reliable += "<li>" + escaped(reliable_text(s)) + "</li>";
        }
        for (const UnlistedChange& u : c.unlisted)
            reliable +=
                "<li>" + escaped(u.change) + "（真实突变）未列入：" + escaped(u.reason) + "</li>";
        reliable += left_out_text(c);
        // A gene without listed sequences still gets a row when there is something to say about
        // its reliable records or unlisted changes.
        if (listed.empty() && reliable.empty()) continue;
        rows += "<tr><td>" + escaped(samples[c.sample].name) + "</td><td>" + escaped(c.gene_id) +
                "</td><td><ul>" + (listed.empty() ? "<li>无</li>" : listed) + "</ul></td><td><ul>" +
                (reliable.empty() ? "<li>—</li>" : reliable) + "</ul></td></tr>";
    }
    if (rows.empty()) return {};
    return "<h2>结论 <small>per sample and gene</small></h2><p>" +
           std::string(kConclusionSequencesName) +
           "列出的序列：只含真实突变；多个突变只在reads同时携带它们时（或相距超过读长而比例一致时）"
           "组合在一起；比例为该序列在样品中所占的份额。下表“总览”按文件和轮次列出。</p>"
           "<table class=\"conclusions\"><tr><th>样品</th><th>基因</th><th>结论序列 "
           "<small>sequences, share</small></th><th>较可靠文件 <small>reliable "
           "file</small></th></tr>" +
           rows + "</table>";
}

}  // namespace genestitch
