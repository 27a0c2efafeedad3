#include "report/mutation_summary.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "report/number_text.hpp"
#include "report/samples.hpp"

namespace genestitch {

namespace {

// A field never holds a tab or a line end, which would break the table's rows.
std::string field(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace

namespace {

using SliceTexts = std::map<std::tuple<std::string, std::string, std::string>, std::string>;

// The candidate texts of the last pass's tracks (key@sequence), by sample, gene and HGVS c.: what
// the slices wrote of an allele, where they wrote anything of it.
SliceTexts slice_texts(const RunReport& report) {
    SliceTexts out;
    const std::vector<Sample> samples = samples_of(report);
    for (const SampleGene& gene : genes_by_sample(report, samples)) {
        const SampleMutations sum = summed_mutations(gene);
        for (const ReportedMutation& m : sum.mutations)
            out.emplace(
                std::tuple(samples[gene.sample].name, std::string(gene.gene_id), m.notation.dna),
                m.key + "@" + m.sequence);
    }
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

std::string verdict_text(const AlleleCall& call) {
    std::string text = !call.verdict.real  ? "可能是测序错误"
                       : call.share >= 0.5 ? "真实突变（主要）"
                                           : "真实突变（少数）";
    if (call.verdict.strand_bias) text += "（链偏倚）";
    return text;
}

// A tail too small to tell is shown as the bound it lies below.
std::string p_text(const Tail& tail) {
    if (tail.side != TailSide::at_most) return formatted("%.3g", tail.p);
    std::string text = "<";
    text += formatted("%.3g", std::max(tail.p, kNegligibleTail));
    return text;
}

std::string bases_or_dash(std::string_view bases) {
    return bases.empty() ? "-" : std::string(bases);
}

}  // namespace

std::string render_mutation_summary(const RunReport& report) {
    std::string out =
        "\xEF\xBB\xBF"
        "样品\t基因\t位置\t参考\t变异\t类型\tHGVS c.\tHGVS p.\t影响\t深度\t变异reads\t"
        "变异片段\t比例\t平均碱基质量\t正链reads\t反链reads\tp\t链偏倚p\t结论\t切片写法\n";
    const SliceTexts texts = slice_texts(report);
    for (const GeneAlleles& gene : report.alleles) {
        for (const AlleleCall& call : gene.calls) {
            const Change& c = call.change;
            const ChangeNotation notation =
                describe_change(gene.gene, {c.start, c.end, c.bases}, report.genetic_code);
            const auto text = texts.find(std::tuple(gene.sample, gene.gene_id, notation.dna));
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
                text == texts.end() ? "-" : field(text->second)};
            for (const std::string& f : fields) {
                out += f;
                out += &f == &fields[std::size(fields) - 1] ? '\n' : '\t';
            }
        }
    }
    return out;
}

}  // namespace genestitch
