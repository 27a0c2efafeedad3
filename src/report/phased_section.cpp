/*
 * Renders the phasing of each gene as a table row whose answer depends on the status: a list of
 * molecules with their shares, the reason phasing failed, or the shares of the single changes with
 * whatever combinations the fragments do tie together. Changes are held as indices into the gene's
 * calls and turned into DNA notation only here, so the calls must keep the order they had when the
 * phasing was made.
 */
#include "report/phased_section.hpp"

#include "report/html_text.hpp"

namespace genestitch {

namespace {

std::string dna_of(const GeneAlleles& gene, std::uint32_t call, const GeneticCode& code) {
    return notation_of(gene, gene.calls[call].change, code).dna;
}

// Joins the molecule's changes with " + "; one that carries none is named as wild type. A share of
// 0.25 reads "25 %", one of 0.008 "0.8 %".
std::string molecule_text(const GeneAlleles& gene, const PhasedMolecule& m,
                          const GeneticCode& code) {
    std::string changes;
    for (const std::uint32_t c : m.changes)
        changes += (changes.empty() ? "" : " + ") + escaped(dna_of(gene, c, code));
    if (changes.empty()) changes = "野生型";
    std::string out = changes + " (" + percent(m.share) + ")";
    if (m.basis == MoleculeBasis::arithmetic)
        out += "<small>（无片段同时覆盖各变异位置，比例按各变异推算）</small>";
    return out;
}

std::string unphased_text(const GeneAlleles& gene, const GenePhasing& phasing,
                          const GeneticCode& code) {
    std::string out = phasing.status == PhaseStatus::unlinked
                          ? "片段未能把这些变异连在一起，无法判断哪些变异在同一分子上："
                          : "片段覆盖这些位置，但不能确定哪些变异在同一分子上：";
    // A flag is needed because the text already holds its opening sentence and so can't show
    // whether a change was written.
    bool first = true;
    for (const ChangeShare& c : phasing.changes) {
        out += (first ? "" : "；") + escaped(dna_of(gene, c.change, code)) + " (" +
               percent(c.share()) + ")";
        first = false;
    }
    // What the fragments do tie: each block of several places, with what its molecules carry.
    for (const PhaseBlock& block : phasing.blocks) {
        // A block of one change links nothing, so it has no combination worth showing.
        if (block.changes.size() < 2) continue;
        std::string combinations;
        for (const BlockCombination& b : block.combinations) {
            std::string changes;
            for (const std::uint32_t c : b.changes)
                changes += (changes.empty() ? "" : " + ") + escaped(dna_of(gene, c, code));
            // A combination without changes is a molecule with none of this block's changes; it
            // may still carry changes outside the block, so it isn't called wild type.
            combinations += "<li>" + (changes.empty() ? std::string("均无") : changes) + " (" +
                            percent(b.share) + ")</li>";
        }
        out += "<br>其中片段连在一起的位置上：<ul>" + combinations + "</ul>";
    }
    return out;
}

}  // namespace

std::string phased_section(const RunReport& report) {
    if (report.phasings.empty()) return "";
    std::string rows;
    for (const auto& [g, phasing] : report.phasings) {
        // The phasing names its gene by position in report.alleles, so that list must not be
        // reordered or filtered in between.
        const GeneAlleles& gene = report.alleles[g];
        std::string answer;
        if (phasing.status == PhaseStatus::resolved) {
            for (const PhasedMolecule& m : phasing.molecules)
                answer += "<li>" + molecule_text(gene, m, report.genetic_code) + "</li>";
            answer = "<ul>" + answer + "</ul>";
        } else if (phasing.status == PhaseStatus::faulty) {
            answer = "无法定相：" + escaped(phasing.fault);
        } else {
            // Takes every status other than resolved and faulty; unphased_text picks its opening
            // by whether the status is unlinked.
            answer = unphased_text(gene, phasing, report.genetic_code);
        }
        rows += "<tr><td>" + escaped(gene.sample) + "</td><td>" + escaped(gene.gene_id) +
                "</td><td>" + answer + "</td></tr>";
    }
    return "<section><h2>样品中的分子（按片段定相） <small>molecules per sample, phased from "
           "fragments</small></h2><p>每个样品的所有reads（两条链、所有文件，配对reads算一个片段）"
           "比对到基因上后，判为真实的变异按同时覆盖它们的片段分组，各分子的比例一起估计。"
           "</p><table><tr><th>样品</th><th>基因</th><th>分子及比例</th></tr>" +
           rows + "</table></section>";
}

}  // namespace genestitch
