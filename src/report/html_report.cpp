/*
 * Renders the run report as one HTML page held in a string. The public render_report makes the
 * RunAnswers where they are needed and calls the overload that joins the run's header, the input
 * faults and then either the counts of an extract-only run or the answer, summary, read lengths
 * and gene sections. track_groups brings the passes of a gene and file together for the gene
 * sections, where the plot, mutation table and record table of a track all rely on mutations_shown
 * to agree on what is listed. Some helpers return plain text for the caller to escape and others
 * finished markup, so check which before joining a new one in.
 */
#include "report/html_report.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "evidence/gene_verdict.hpp"
#include "evidence/other_strand.hpp"
#include "io/input_kinds.hpp"
#include "method/parameters.hpp"
#include "report/answer_section.hpp"
#include "report/html_text.hpp"
#include "report/input_faults_section.hpp"
#include "report/mutation_summary.hpp"
#include "report/number_text.hpp"
#include "report/page_style.hpp"
#include "report/read_length_section.hpp"
#include "report/samples.hpp"
#include "report/support_plot.hpp"
#include "report/variant_file.hpp"
#include "sample/alignment_file.hpp"
#include "sample/reference_file.hpp"

namespace genestitch {

namespace {

// The page lists a track's first records; the result files hold them all.
constexpr std::size_t kRecordsShown = 15;
// Counts gene sections, each of which can hold several passes, and not single tracks.
constexpr std::size_t kTracksOpen = 3;

std::string pass_name(const GeneTrack& track) {
    return std::to_string(track.k) + " nt" +
           (track.pass == PassKind::verification ? "（验证）" : "");
}

// "12个相邻切片对中10个得到确认".
std::string pairs_confirmed_text(const GeneTrack& track) {
    return std::to_string(track.pair_support.size()) + "个相邻切片对中" +
           std::to_string(track.pairs_confirmed) + "个得到确认";
}

// Zero reads are told first, as grade and pair counts mean nothing then. A lower-case reference is
// named as a cause because matching is by upper-case letters. After that comes the grade if the
// gene was assembled, or else how many slice pairs were confirmed.
std::string coverage_text(const GeneTrack& track) {
    if (track.linked_reads == 0)
        return track.lower_case_reference
                   ? "无reads（no reads）：参考序列为小写字母：只匹配大写reads"
                   : "无reads（no reads）";
    if (track.assembled) return track.grade;
    return "未拼接：" + pairs_confirmed_text(track);
}

std::string p_text(double p) {
    if (p <= 0) return "&lt; 1e-300";
    return formatted(p >= 0.01 ? "%.2f" : "%.1e", p);
}

// "c.304G>A (12 %)".
std::string mutation_with_fraction(const ReportedMutation& m) {
    return m.notation.dna + " (" + percent(m.evidence.fraction()) + ")";
}

// " + c.304G>A (12 %) + …": each mutation after " + ".
std::string each_after_plus(const std::vector<const ReportedMutation*>& mutations) {
    // The first mutation has the separator too, so the text can be appended to a word as it is. A
    // caller that wants it bare cuts the first 3 characters, the length of " + ".
    std::string out;
    for (const ReportedMutation* m : mutations) out += " + " + mutation_with_fraction(*m);
    return out;
}

// What the reads say of the gene in one line: its form, or why nothing can be said.
std::string verdict_text(const GeneTrack& track) {
    // Returns plain text, which summary_row escapes.
    const GeneVerdict verdict = gene_verdict(track);
    const std::string minor = each_after_plus(verdict.minor);
    switch (verdict.form) {
        // The cut needs at least one major mutation: substr(3) throws on an empty text. " +
        // c.304G>A (12 %)" becomes "c.304G>A (12 %)", and the minor ones follow with their
        // separators intact.
        case GeneForm::mutant:
            return "突变体 " + each_after_plus(verdict.major).substr(3) + minor;
        case GeneForm::no_reads:
            return "覆盖不足：无reads";
        case GeneForm::not_assembled:
            // The minor text is tested before it is cut, since a gene that was not assembled may
            // have no minor mutations.
            return "覆盖不足：" + pairs_confirmed_text(track) +
                   (minor.empty() ? "" : "；另见" + minor.substr(3));
        case GeneForm::wild_type:
            break;
    }
    // The minor mutations keep their leading " + ", giving for example "野生型 + c.304G>A (12 %)".
    return "野生型" + minor;
}

// Deep coverage turns sequencing errors into dozens of candidates per gene: the page lists the
// first few, and the mutation table file has them all.
constexpr std::size_t kLikelyErrorsShown = 5;

// The mutations the page shows: every real one, then the first few likely errors.
std::size_t mutations_shown(const GeneTrack& track) {
    // Counts the real mutations at the front and stops at the first likely error, so it relies on
    // the real ones being listed first. With 2 real of 20 the page shows 7; with 2 of 4 it shows
    // all 4.
    std::size_t real = 0;
    while (real < track.mutations.size() && is_real(track.mutations[real].evidence.verdict()))
        ++real;
    return std::min(track.mutations.size(), real + kLikelyErrorsShown);
}

// Looks through the whole list, and so does not depend on its order.
bool has_real_mutation(const GeneTrack& track) {
    return std::any_of(track.mutations.begin(), track.mutations.end(),
                       [](const ReportedMutation& m) { return is_real(m.evidence.verdict()); });
}

const char* kLegend =
    "<p><small>蓝色：携带每个切片的linked reads数（slice coverage）；绿线：相邻切片对的支持reads数"
    "（pair support），红点为未达到阈值的切片对；橙色虚线：支持阈值"
    "；紫色：所选突变区域。纵轴为对数刻度。</small></p>";

// A forward search leaves the other strand's reads out; a lab should know when that is much.
// Empty when the loss is small or the sample too thin to tell.
std::string reverse_strand_note(std::size_t sampled, std::size_t linked) {
    if (!reverse_loss_worth_saying(sampled, linked)) return "";
    // The share is a fraction and is rounded to a whole percent: 0.256 is shown as 26%. The note
    // is plain text, which the callers escape.
    return "约" + std::to_string(std::lround(100 * reverse_only_share(sampled, linked))) +
           "%的reads（约" + std::to_string(reverse_only_estimate(sampled)) +
           "条）只在反向互补链上含有基因的切片，未参与分析：请用 "
           "--both-strands（双链搜索）重新运行";
}

std::string read_length_warning(const GeneTrack& track) {
    return "读长设置为" + std::to_string(track.read_length) + "，低于2×切片长度：覆盖度等级不可信";
}

// What makes a track's figures doubtful, each in an element of `tag`.
std::string track_warnings(const GeneTrack& track, const std::string& tag) {
    std::string out;
    const auto warn = [&](const std::string& text) {
        // A span runs on in its table cell and needs a line break before it, while a paragraph
        // starts its own line. The text is escaped here, so warnings are passed in as plain text.
        out += (tag == "span" ? "<br><" : "<") + tag + " class=\"warning\">" + escaped(text) +
               "</" + tag + ">";
    };
    if (read_length_too_short(track)) warn(read_length_warning(track));
    const std::string loss = reverse_strand_note(track.reverse_only_sampled, track.linked_reads);
    if (!loss.empty()) warn(loss);
    return out;
}

std::string code_text(const GeneticCode& code) {
    return "密码子表" + std::to_string(code.id()) + "（" + std::string(code.name()) + "）";
}

// A reference that stops inside under the run's code but reads through under a mitochondrial
// one is most likely a gene of that other code.
std::string genetic_code_hint(const GeneTrack& track, const GeneticCode& code) {
    // An empty list means there is no other code to propose, and so no hint.
    if (track.codes_without_internal_stops.empty()) return "";
    std::string others;
    // A number that of_id does not know is passed over rather than shown without a name.
    for (const int id : track.codes_without_internal_stops)
        if (const auto other = GeneticCode::of_id(id))
            others += (others.empty() ? "" : "、") + code_text(*other);
    // The sentence names all the codes found, but the option it proposes takes one, so the first
    // is used.
    return "参考基因按" + code_text(code) + "翻译有" + std::to_string(track.internal_stops) +
           "个内部终止密码子，按" + others + "则没有：若它是线粒体等基因，请用 --genetic-code " +
           std::to_string(track.codes_without_internal_stops.front()) + " 重新运行";
}

std::string mutation_table(const GeneTrack& track) {
    if (track.mutations.empty()) return "<p>未检测到突变。</p>";
    std::string out =
        "<table class=\"mutations\"><tr><th>#</th><th>DNA <small>HGVS</small></th><th>蛋白 "
        "<small>protein</small>"
        "</th><th>影响 <small>effect</small></th><th>突变reads <small>mutant</small></th>"
        "<th>参考reads <small>reference</small></th><th>深度 <small>depth</small></th>"
        "<th>比例 <small>fraction</small></th><th>p</th><th>结论 <small>verdict</small></th>"
        "<th>切片写法</th></tr>";
    // Everything from this position on is left out of the table and only counted below it.
    // record_table uses the same limit to decide which mutations it can refer to by number.
    const std::size_t shown = mutations_shown(track);
    for (std::size_t i = 0; i < shown; ++i) {
        const ReportedMutation& m = track.mutations[i];
        const MutationVerdict verdict = m.evidence.verdict();
        // Likely errors get a class of their own so that the style can set them apart. The number
        // is the place in track.mutations plus one, which record_table repeats.
        out += std::string("<tr") + (is_real(verdict) ? "" : " class=\"error\"") + "><td>#" +
               std::to_string(i + 1) + "</td><td><code>" + escaped(m.notation.dna) +
               "</code></td><td><code>" + escaped(m.notation.protein) + "</code></td><td>" +
               escaped(effect_label(m.notation.effect)) + "</td><td>" +
               std::to_string(m.evidence.mutant) + "</td><td>" +
               std::to_string(m.evidence.reference) + "</td><td>" +
               std::to_string(m.evidence.depth()) + "</td><td>" + percent(m.evidence.fraction()) +
               "</td><td>" + p_text(m.evidence.p_value()) + "</td><td>" +
               std::string(verdict_label(verdict)) + std::string(search_note(m)) +
               "</td><td><code>" + escaped(m.key) + "@" + escaped(m.sequence) + "</code></td></tr>";
    }
    out += "</table>";
    // Says how many rows are missing and which file has them, so that the short table is not taken
    // for the whole list.
    if (shown < track.mutations.size())
        out += "<p>另有" + std::to_string(track.mutations.size() - shown) +
               "个可能是测序错误的突变未列出（见" + std::string(kMutationSummaryName) + "）。</p>";
    return out;
}

std::string record_table(const GeneTrack& track, const RunAnswers& answers) {
    if (track.records.empty()) return "<p>未写出记录。</p>";
    std::string out =
        "<table class=\"records\"><tr><th>记录 <small>record</small></th><th>覆盖度 "
        "<small>coverage</small></th><th>所含突变（#）</th><th>reads支持 "
        "<small>linkage</small></th>"
        "<th>较可靠</th><th>结论序列</th></tr>";
    // The end of the mutations that have a row in the table above. A number beyond it would point
    // to a row that is not there.
    const auto listed =
        track.mutations.begin() + static_cast<std::ptrdiff_t>(mutations_shown(track));
    // The limit applies to the page alone; the count of records left out follows the table.
    for (std::size_t i = 0; i < track.records.size() && i < kRecordsShown; ++i) {
        const ReportedRecord& r = track.records[i];
        // By their numbers in the mutation table above.
        std::string held;
        for (const std::string& key : r.mutation_keys) {
            // The search ends at listed, which therefore also means not found. A key at the first
            // place gives "#1"; one without a row is shown as the key itself.
            const auto m = std::find_if(track.mutations.begin(), listed,
                                        [&](const ReportedMutation& x) { return x.key == key; });
            held += (held.empty() ? "" : " ") +
                    (m == listed ? escaped(key)
                                 : "#" + std::to_string(m - track.mutations.begin() + 1));
        }
        out += "<tr><td>" + escaped(r.name) + "</td><td>" + escaped(r.grade) + "</td><td>" +
               (held.empty() ? "—" : held) + "</td><td>" +
               (r.support.empty() ? "—" : escaped(r.support)) + "</td><td>" +
               (r.reliable ? "是" : "否") + "</td><td>" + escaped(answers.listing_of(track, r)) +
               "</td></tr>";
    }
    out += "</table>";
    if (track.records.size() > kRecordsShown)
        out +=
            "<p>另有" + std::to_string(track.records.size() - kRecordsShown) + "条记录未列出。</p>";
    return out;
}

// A folder must never seem to hold a finished run when the run broke off.
std::string state_text(const RunReport& r) {
    // The last entry of kSliceLengths is the verification pass's slice length. With no pass
    // running this says "第一轮", but the name is used only where running_k is set.
    const std::string pass = r.running_k == std::end(kSliceLengths)[-1] ? "验证轮" : "第一轮";
    // Tested before finished, so a run that was stopped is not reported as complete.
    if (r.stopped) {
        // A running_k of zero means that the run stopped outside a pass, and then no pass is
        // named.
        std::string text =
            r.running_k ? "已终止（" + pass + "（" + std::to_string(r.running_k) + " nt）中）"
                        : std::string("已终止");
        if (!r.stop_message.empty()) text += "：" + r.stop_message;
        return text;
    }
    if (r.finished) return "已完成";
    // At the end-of-pass prompt: closing the window there keeps the first pass's results.
    if (!r.running_k && r.passes_done == 1 && !r.extract_only)
        return "第一轮已完成（验证轮尚未开始；此时关闭程序，第一轮的结果都已保存）";
    // The page cannot know whether the program is still alive when someone opens it, so the text
    // covers both cases.
    if (r.running_k)
        return "运行中：" + pass + "（" + std::to_string(r.running_k) +
               " nt）；若程序已不在运行，则该轮被中断";
    // Reached when the run is neither stopped nor finished and no pass is under way, other than at
    // the prompt handled above.
    return "运行中；若程序已不在运行，则运行被中断";
}

// The reference is the smallest candidate file: say so, so that a small file of another kind
// (an MD5.txt) taken for it is seen at once.
std::string reference_text(const RunReport& r) {
    // With no reference name there is nothing to describe, and the cell stays empty.
    if (r.reference.empty()) return {};
    std::string out = escaped(r.reference) + "（" + std::to_string(r.reference_size) +
                      "字节；文件夹中最小的候选文件被当作参考基因文件）";
    if (r.lower_case_genes > 0)
        out += " <span class=\"warning\">" + std::to_string(r.lower_case_genes) +
               "个基因的序列含小写字母：reads只含大写字母，小写部分永远不会匹配；请先把序列转换为"
               "大写（见使用说明）</span>";
    // Picks the uncompressed FASTA endings for the advice below.
    const auto plain_fasta = [](const InputEnding& e) {
        return e.kind == InputKind::fasta && !e.compressed;
    };
    // This is a warning and not an error: the file has been used as the reference whatever its
    // name, and the reader is asked to judge.
    if (!is_fasta_name(r.reference)) {
        out += " <span class=\"warning\">文件名不以";
        out += input_endings_listed(plain_fasta, ".", "或");
        out += "结尾：若它不是参考基因文件，请把它移出文件夹</span>";
    }
    return out;
}

// The name goes into the attribute and the text as it is, neither escaped nor URL-encoded. The
// calls here pass constant file names; a name from the run would have to be escaped first.
std::string link(std::string_view name) {
    return "<a href=\"" + std::string(name) + "\">" + std::string(name) + "</a>";
}

// The answer first: the sequences the reads show, and the reads on the genes to look at them in
// IGV; then the tables and files beside them.
std::string results_row(const RunReport& r) {
    // The alignment is written when the first pass ends, so until then its name stands without a
    // link, which would lead nowhere.
    const std::string alignment = r.passes_done > 0
                                      ? link(kAlignmentFileName) + "（reads在基因上的比对，与" +
                                            link(kReferenceFileName) + "一起用IGV打开）"
                                      : std::string(kAlignmentFileName) + "（第一轮结束时写出）";
    return "<tr><th>结果</th><td>" + link(kConclusionSequencesName) +
           "（每个样品每个基因的结论序列）<br>" + alignment + "<br>" + link(kMutationSummaryName) +
           " " + link(kVariantFileName) + " " + link(kReliableResultsName) + " " +
           link(kAllResultsName) + "</td></tr>";
}

// A clean-data file with its reads, and what makes them doubtful.
std::string file_text(const ReportedFile& f) {
    std::string out = escaped(f.name) + "（" + std::to_string(f.reads) + " reads） ";
    // The same note that track_warnings gives for a gene, here from the figures of the whole file.
    const std::string loss = reverse_strand_note(f.reverse_only_sampled, f.linked_reads);
    if (!loss.empty()) out += "<span class=\"warning\">" + escaped(loss) + "</span> ";
    // A FASTA file is excepted because the next warning tells the likelier cause; both together
    // would mislead.
    if (f.linked_reads == 0 && !f.reads_as_fasta)
        out += "<span class=\"warning\">未找到与参考基因匹配的linked reads</span> ";
    if (f.reads_as_fasta)
        out += "<span class=\"warning\">" + escaped(f.name) +
               "是FASTA文件（以“&gt;”开头），不是FASTQ：可能是第二个参考基因文件；每次运行只使用"
               "一个参考基因文件（最小的候选文件），其它基因请合并到该文件中</span> ";
    return out;
}

// Puts the run's settings and state in one table. The state is worked out by state_text from the
// report as it stands at this call, so a page made during a run describes that moment.
std::string header(const RunReport& r) {
    std::string files;
    for (const ReportedFile& f : r.files) files += file_text(f);
    std::string out = "<h1>genestitch 运行报告 <small>run report</small></h1><table class=\"run\">";
    // An extract-only run shows its counts on the page instead of the files of an alignment, so
    // the row with their links is left out.
    if (!r.extract_only) out += results_row(r);
    out += "<tr><th>开始时间</th><td>" + escaped(r.started) + "</td></tr>";
    out += "<tr><th>文件夹</th><td><code>" + escaped(r.folder) + "</code></td></tr>";
    out += "<tr><th>参考基因文件</th><td>" + reference_text(r) + "</td></tr>";
    out += "<tr><th>clean data</th><td>" + files + "</td></tr>";
    out += "<tr><th>搜索</th><td>" +
           std::string(r.both_strands ? "双链搜索（reads及其反向互补链）"
                                      : "只搜索正向链（--both-strands 可同时搜索反向互补链）") +
           "</td></tr>";
    // The row appears for a code the run chose; leaving it out means the standard code.
    if (!r.genetic_code.is_standard())
        out += "<tr><th>遗传密码</th><td>NCBI" + escaped(code_text(r.genetic_code)) +
               "（--genetic-code）</td></tr>";
    out += "<tr><th>模式</th><td>" +
           std::string(r.extract_only ? "只提取reads（extract only）" : "比对与拼接") +
           "</td></tr>";
    out += "<tr><th>已完成轮次</th><td>" + std::to_string(r.passes_done) + "</td></tr>";
    // state_text returns plain text that can hold the run's stop message, so it is escaped as a
    // whole.
    out += "<tr><th>状态</th><td class=\"state\">" + escaped(state_text(r)) + "</td></tr></table>";
    return out;
}

std::string extract_only_table(const RunReport& r) {
    std::string out =
        "<h2>找到的reads <small>reads found</small></h2><table class=\"found\">"
        "<tr><th>基因</th><th>文件</th><th>reads</th></tr>";
    // Goes file by file, so a gene found in two files has two rows, and its counts are not added
    // up.
    for (const ReportedFile& f : r.files)
        for (const auto& [gene, reads] : f.reads_per_gene)
            out += "<tr><td>" + escaped(gene) + "</td><td>" + escaped(f.name) +
                   "</td><td class=\"n\">" + std::to_string(reads) + "</td></tr>";
    return out + "</table>";
}

// The colour a grade reads as: green for excellent and good, amber for fair, red for poor, very
// poor and a gene not assembled.
const char* grade_class(const GeneTrack& track) {
    // Tested before the level, so a gene that was not assembled is red whatever level it has.
    if (!track.assembled) return "bad";
    switch (track.level) {
        case CoverageLevel::excellent:
        case CoverageLevel::good:
            return "good";
        case CoverageLevel::fair:
            return "fair";
        // Level none leaves the switch and shares the "poor" class below.
        case CoverageLevel::none:
            break;
    }
    return "poor";
}

// One row for one pass of a gene in a file. When both strands were searched no reads were left out
// for their strand, so that column holds a dash in place of an estimate.
std::string summary_row(const GeneTrack& track, bool both_strands) {
    std::size_t reliable = 0;
    // Adds a bool, which counts 1 for each reliable record and 0 for the others.
    for (const ReportedRecord& record : track.records) reliable += record.reliable;
    // The row's class depends on assembly alone; mutations have no effect on it.
    return std::string("<tr class=\"") + (track.assembled ? "ok" : "bad") + "\"><td>" +
           escaped(track.gene_id) + "</td><td>" + escaped(track.file_name) + "</td><td>" +
           escaped(pass_name(track)) + "</td><td class=\"n\">" +
           std::to_string(track.linked_reads) + "</td><td class=\"n\">" +
           (both_strands
                ? std::string("—")
                : "约" + std::to_string(reverse_only_estimate(track.reverse_only_sampled))) +
           "</td><td class=\"n\">" + std::to_string(track.read_length) + "</td><td class=\"grade " +
           grade_class(track) + "\">" + escaped(coverage_text(track)) +
           track_warnings(track, "span") + "</td><td>" + escaped(verdict_text(track)) +
           "</td><td class=\"n\">" + std::to_string(track.records.size()) +
           "</td><td class=\"n\">" + std::to_string(reliable) + "</td></tr>";
}

std::string summary_table(const RunReport& r) {
    std::string out =
        "<h2>总览 <small>summary</small></h2><table "
        "class=\"summary\"><tr><th>基因</th><th>文件</th>"
        "<th>轮次</th><th>linked reads</th><th>仅反向链reads（估计） <small>reverse strand only, "
        "estimated</small>"
        "</th><th>读长</th><th>参考基因覆盖度 <small>coverage</small>"
        "</th><th>结论：真实突变及其比例 <small>verdict: real mutations, fraction</small></th>"
        "<th>记录</th><th>较可靠</th></tr>";
    // Rows keep the order of report.tracks. The grouping and sorting by mutations apply to the
    // gene sections further down.
    for (const GeneTrack& track : r.tracks) out += summary_row(track, r.both_strands);
    return out + "</table>";
}

using TrackGroup = std::vector<const GeneTrack*>;

// The passes of each gene and file, in the order first met; then those with real mutations
// first, then those with other selected mutations.
std::vector<TrackGroup> track_groups(const RunReport& r) {
    std::vector<TrackGroup> groups;
    // Maps gene and file to a position in groups. A position stays valid while the vector grows,
    // which a pointer to a group would not. The keys are views into the report's tracks.
    std::map<std::pair<std::string_view, std::string_view>, std::size_t> group_of;
    for (const GeneTrack& track : r.tracks) {
        // A new pair gets the position of the group about to be added; a known pair keeps its own.
        // Tracks A, B, A of one file give group 0 with the first and third, and group 1 with the
        // second.
        const auto [at, fresh] =
            group_of.try_emplace({track.gene_id, track.file_name}, groups.size());
        if (fresh) groups.emplace_back();
        groups[at->second].push_back(&track);
    }
    const auto has_mutations = [](const TrackGroup& group) {
        return std::any_of(group.begin(), group.end(),
                           [](const GeneTrack* track) { return !track->mutations.empty(); });
    };
    const auto has_real_mutations = [](const TrackGroup& group) {
        return std::any_of(group.begin(), group.end(),
                           [](const GeneTrack* track) { return has_real_mutation(*track); });
    };
    // The later partition weighs more, so the order of the two calls matters. Groups with no
    // mutations, likely errors and real ones become errors, real, none after the first call, and
    // real, errors, none after the second. Being stable, both keep the order first met among
    // equals.
    std::stable_partition(groups.begin(), groups.end(), has_mutations);
    std::stable_partition(groups.begin(), groups.end(), has_real_mutations);
    return groups;
}

// The group must not be empty, as its first track names the section; track_groups adds a track to
// each group it makes.
std::string gene_section(const TrackGroup& group, bool open, const GeneticCode& code,
                         const RunAnswers& answers) {
    std::string out = std::string("<details class=\"gene\"") + (open ? " open" : "") +
                      "><summary>" + escaped(group.front()->gene_id) + " — " +
                      escaped(group.front()->file_name) + "</summary>";
    // Taken from the first track, so the hint stands once above the passes and is not repeated for
    // each.
    const std::string hint = genetic_code_hint(*group.front(), code);
    if (!hint.empty()) out += "<p class=\"warning\">" + escaped(hint) + "</p>";
    for (const GeneTrack* track : group) {
        out +=
            "<h3>" + escaped(pass_name(*track)) + "：" + escaped(coverage_text(*track)) + "</h3>";
        out += track_warnings(*track, "p");
        // A pass without reads keeps its heading and warnings but gets no plot or tables, which
        // would be empty. The plot is given the number of mutations that the table shows, so the
        // two agree.
        if (track->linked_reads > 0)
            out += support_plot(*track, mutations_shown(*track), pass_name(*track)) +
                   mutation_table(*track) + record_table(*track, answers);
    }
    return out + "</details>";
}

// One section per gene and file with reads, its passes inside: those with real mutations first,
// then those with other selected mutations, then the others, each in the order they were first
// met, the first few open; the genes without reads are in the summary only, so a panel of
// thousands of genes stays readable.
std::string gene_sections(const RunReport& r, const RunAnswers& answers) {
    std::string out = "<h2>各基因 <small>per gene</small></h2>" + std::string(kLegend);
    std::size_t opened = 0;
    for (const TrackGroup& group : track_groups(r)) {
        // A group is skipped only if none of its passes has reads; one pass with reads keeps the
        // others in view.
        if (std::none_of(group.begin(), group.end(),
                         [](const GeneTrack* track) { return track->linked_reads > 0; }))
            continue;
        // Counted after the skip above, so groups without reads do not use up the open places: the
        // first three sections shown are the open ones.
        out += gene_section(group, opened++ < kTracksOpen, r.genetic_code, answers);
    }
    return out;
}

}  // namespace

// answers may be null for an extract-only run alone; otherwise it is dereferenced and must have
// been made from this same report.
std::string render_report(const RunReport& report, const RunAnswers* answers) {
    std::string out =
        "<!doctype html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>"
        "genestitch 报告 " +
        escaped(report.started) + "</title><style>" + std::string(kPageStyle) +
        "</style></head><body>";
    out += header(report);
    out += input_faults_section(report);
    // Either the counts or the full results are shown. The answer comes first, then the tables it
    // can be checked against, and the long gene sections last.
    if (report.extract_only)
        out += extract_only_table(report);
    else
        out += answer_section(report, *answers) + summary_table(report) +
               read_length_section(report) + gene_sections(report, *answers);
    out += "</body></html>\n";
    return out;
}

std::string render_report(const RunReport& report) {
    // An extract-only page shows no answer, so the work of making one is spared.
    if (report.extract_only) return render_report(report, nullptr);
    // Holds a reference to the report and lives until the page is done; the returned string owns
    // its text and needs neither afterwards.
    const RunAnswers answers(report);
    return render_report(report, &answers);
}

}  // namespace genestitch
