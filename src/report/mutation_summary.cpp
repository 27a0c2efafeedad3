/*
 * Builds the mutation table as one string, walking the genes of the report. For each gene the
 * calls of its pileup come first, each joined to the slices' record of the same change through its
 * DNA notation; the changes that only the slices found follow. Both kinds of row are arrays of
 * text in the header's column order, joined by one helper, so a column added or moved must change
 * in the header and in both arrays.
 */
#include "report/mutation_summary.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "method/parameters.hpp"
#include "report/number_text.hpp"
#include "report/samples.hpp"
#include "report/slice_findings.hpp"

namespace genestitch {

namespace {

// A field never holds a tab or a line end, which would break the table's rows.
std::string field(std::string_view text) {
    std::string out(text);
    // Each such character becomes one space, so the length stays the same and multi-byte UTF-8 is
    // untouched.
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

std::string_view kind_label(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::substitution:
            return "替换";
        case ChangeKind::insertion:
            return "插入";
        case ChangeKind::deletion:
            return "缺失";
        case ChangeKind::complex:
            break;
    }
    return "复合";
}

// An allele judged not real is a likely error whatever its share; only a real one is split into
// major and minor, with a share equal to kMajorFraction counting as major. The notes on copies and
// strand bias are added independently, so a verdict can carry both.
std::string verdict_text(const AlleleCall& call) {
    const MutationVerdict verdict = !call.verdict.real             ? MutationVerdict::likely_error
                                    : call.share >= kMajorFraction ? MutationVerdict::major
                                                                   : MutationVerdict::minor;
    std::string text(verdict_label(verdict));
    if (call.verdict.copies_of_one_read) text += "（reads均为同一read的拷贝）";
    if (call.verdict.strand_bias) text += "（链偏倚）";
    return text;
}

// A tail too small to tell is shown as the bound it lies below.
std::string p_text(const Tail& tail) {
    if (tail.side != TailSide::at_most) return formatted("%.3g", tail.p);
    // Takes the larger of p and kNegligibleTail, so a tail of 0 is printed below that constant and
    // not as "<0".
    std::string text = "<";
    text += formatted("%.3g", std::max(tail.p, kNegligibleTail));
    return text;
}

std::string bases_or_dash(std::string_view bases) {
    return bases.empty() ? "-" : std::string(bases);
}

// Tabs go between fields and the line end after the last, so the fields must already be free of
// both; text from outside passes through field() first.
void add_row(std::string& out, std::span<const std::string> fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += fields[i];
        out += i + 1 == fields.size() ? '\n' : '\t';
    }
}

void add_pileup_row(std::string& out, const GeneAlleles& gene, const AlleleCall& call,
                    const ChangeNotation& notation, const ReportedMutation* sliced) {
    const Change& c = call.change;
    // Positions are stored from 0 with the end exclusive and shown from 1: start 9 and end 12 give
    // position 10 and the three reference bases 10 to 12. An insertion that replaces nothing has
    // start equal to end and shows "-" as its reference.
    const std::string fields[] = {
        field(gene.sample),
        field(gene.gene_id),
        std::to_string(c.start + 1),
        bases_or_dash(gene.gene.substr(c.start, c.end - c.start)),
        bases_or_dash(c.bases),
        std::string(kind_label(c.kind)),
        field(notation.dna),
        field(notation.protein),
        std::string(effect_label(notation.effect)),
        std::to_string(call.depth),
        std::to_string(call.counts.reads),
        std::to_string(call.counts.fragments),
        formatted("%.4f", call.share),
        call.counts.with_quality ? formatted("%.1f", call.counts.mean_quality()) : "-",
        std::to_string(call.counts.forward),
        std::to_string(call.counts.reverse),
        p_text(call.verdict.error_tail),
        formatted("%.3g", call.verdict.strand_bias_p),
        verdict_text(call),
        sliced ? field(sliced->key + "@" + sliced->sequence) : "-"};
    add_row(out, fields);
}

// A change only the slices found: their reads and verdict, marked so.
void add_slices_row(std::string& out, const GeneAlleles& gene, std::string_view cds,
                    const ReportedMutation& m) {
    const MutationEvidence& e = m.evidence;
    // Clamping the end to the sequence and then the begin to the end keeps substr within range:
    // with 300 bases, a change at 310 to 320 becomes 300 to 300, shown as position 301 with "-" as
    // reference.
    const std::size_t end = std::min(m.cds_end, cds.size());
    const std::size_t begin = std::min(m.cds_begin, end);
    // Columns these rows give no value for hold "-", so that the later ones stay under their
    // headings.
    const std::string fields[] = {field(gene.sample),
                                  field(gene.gene_id),
                                  std::to_string(begin + 1),
                                  bases_or_dash(cds.substr(begin, end - begin)),
                                  bases_or_dash(m.sequence),
                                  "切片法",
                                  field(m.notation.dna),
                                  field(m.notation.protein),
                                  std::string(effect_label(m.notation.effect)),
                                  std::to_string(e.depth()),
                                  std::to_string(e.mutant),
                                  "-",
                                  formatted("%.4f", e.fraction()),
                                  "-",
                                  "-",
                                  "-",
                                  formatted("%.3g", e.p_value()),
                                  "-",
                                  std::string(verdict_label(e.verdict())) + "（仅切片法）",
                                  field(m.key + "@" + m.sequence)};
    add_row(out, fields);
}

}  // namespace

std::string render_mutation_summary(const RunReport& report) {
    std::string out =
        "\xEF\xBB\xBF"
        "样品\t基因\t位置\t参考\t变异\t类型\tHGVS c.\tHGVS p.\t影响\t深度\t变异reads\t"
        "变异片段\t比例\t平均碱基质量\t正链reads\t反链reads\tp\t链偏倚p\t结论\t切片写法\n";
    // Must outlive the loop, since the rows are built through pointers into it.
    const SliceFindingsOf findings = slice_findings(report, last_pass(report));
    for (const GeneAlleles& gene : report.alleles) {
        const auto found = findings.find({gene.sample, gene.gene_id});
        const SliceFindings* sliced = found == findings.end() ? nullptr : &found->second;
        for (const AlleleCall& call : gene.calls) {
            const ChangeNotation notation = notation_of(gene, call.change, report.genetic_code);
            add_pileup_row(out, gene, call, notation, sliced ? sliced->of(notation.dna) : nullptr);
        }
        // Without slice findings for this sample and gene, the pileup rows are all it gets.
        if (!sliced) continue;
        for (const ReportedMutation* m : slices_only(gene, *sliced, report.genetic_code))
            add_slices_row(out, gene, sliced->cds, *m);
    }
    return out;
}

}  // namespace genestitch
