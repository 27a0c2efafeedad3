/*
 * Builds the HTML section with the run's answer: a table row for each answered gene of a sample,
 * then a line per sample naming the genes without an answer. answer_section walks answers.genes()
 * and hands each entry to answer_text, which lists the molecules or, where there are none, the
 * reason and what the gene's phasing still shows. records_apart adds the reliable records that the
 * answer does not hold. Everything is read from the report and the RunAnswers made from it, so the
 * two must belong to the same run: gene numbers are positions in report.alleles, and answers are
 * matched by address.
 */
#include "report/answer_section.hpp"

#include <map>
#include <set>
#include <string_view>

#include "method/parameters.hpp"
#include "report/html_text.hpp"

namespace genestitch {

namespace {

// Returns plain text, so each caller here escapes it before joining it into markup.
std::string dna_of(const GeneAlleles& gene, std::uint32_t call, const GeneticCode& code) {
    return notation_of(gene, change_of(gene, call), code).dna;
}

// Returns finished markup, unlike dna_of: both notations are escaped here, and escaping the result
// again would show the tags as text.
std::string change_with_protein(const GeneAlleles& gene, std::uint32_t call,
                                const GeneticCode& code) {
    const ChangeNotation notation = notation_of(gene, change_of(gene, call), code);
    return escaped(notation.dna) + " <small>" + escaped(notation.protein) + "</small>";
}

std::string molecule_text(const RunAnswers& answers, const GeneAnswer& answer,
                          const AnswerMolecule& m, const GeneticCode& code) {
    const GeneAlleles& gene = answers.alleles_of(answer);
    std::string changes;
    for (const std::uint32_t c : m.changes)
        changes += (changes.empty() ? "" : " + ") + change_with_protein(gene, c, code);
    // A molecule without changes is the wild type and still needs a name in front of its share.
    if (changes.empty()) changes = "野生型";
    std::string out = changes + " (" + percent(m.share) + "，深度" + std::to_string(m.depth) +
                      ")，" + escaped(answers.verification_word(answer, m));
    if (m.basis == AnswerBasis::arithmetic)
        out += "<small>（无片段同时覆盖各变异位置，比例按各变异推算）</small>";
    return out;
}

// Joins the reason, each change with its own share, and then the blocks. With two changes the
// first part reads as reason：c.1A>G (40 %)；c.9C>T (35 %).
std::string unphased_text(const GeneAlleles& gene, const GenePhasing& phasing, AnswerStatus status,
                          const GeneticCode& code) {
    std::string out = escaped(why_no_molecules(status)) + "：";
    // A flag is needed because out already holds the reason, so its being empty cannot tell the
    // first change.
    bool first = true;
    for (const ChangeShare& c : phasing.changes) {
        out += (first ? "" : "；") + escaped(dna_of(gene, c.change, code)) + " (" +
               percent(c.share()) + ")";
        first = false;
    }
    // What the fragments do tie: each block of several places, with what its molecules carry.
    for (const PhaseBlock& block : phasing.blocks) {
        // A block of a single change ties nothing to anything, so there is no combination to show.
        if (block.changes.size() < 2) continue;
        std::string combinations;
        for (const BlockCombination& b : block.combinations) {
            std::string changes;
            for (const std::uint32_t c : b.changes)
                changes += (changes.empty() ? "" : " + ") + escaped(dna_of(gene, c, code));
            // No changes here means none of this block's changes. It is not worded as wild type,
            // since the combination says nothing of places outside the block.
            combinations += "<li>" + (changes.empty() ? std::string("均无") : changes) + " (" +
                            percent(b.share) + ")</li>";
        }
        out += "<br>其中片段连在一起的位置上：<ul>" + combinations + "</ul>";
    }
    return out;
}

// The gene is a position in report.alleles, as in GeneAnswer. The pointer leads into the report;
// null means that no phasing was made for the gene.
const GenePhasing* phasing_of(const RunReport& report, std::size_t gene) {
    for (const auto& [g, phasing] : report.phasings)
        if (g == gene) return &phasing;
    return nullptr;
}

std::string answer_text(const RunReport& report, const RunAnswers& answers,
                        const GeneAnswer& answer) {
    if (answer.status == AnswerStatus::given) {
        std::string out;
        for (const AnswerMolecule& m : answer.molecules)
            out += "<li>" + molecule_text(answers, answer, m, report.genetic_code) + "</li>";
        return "<ul>" + out + "</ul>";
    }
    const GenePhasing* phasing = phasing_of(report, answer.gene);
    // Both cases without usable phasing end here, so the pointer can be dereferenced below. A
    // fault's text is added only where there is a phasing to take it from.
    if (!phasing || answer.status == AnswerStatus::faulty)
        return escaped(why_no_molecules(answer.status)) +
               (phasing ? "：" + escaped(phasing->fault) : std::string());
    return unphased_text(answers.alleles_of(answer), *phasing, answer.status, report.genetic_code);
}

// The reliable records of the sample's gene, of either pass, whose sequence the answer does not
// hold, with why.
std::string records_apart(const RunReport& report, const RunAnswers& answers,
                          const GeneAnswer& answer) {
    std::string out;
    for (const GeneTrack& track : report.tracks) {
        // Compared by address: the answer must be the element of answers.genes() itself, as a copy
        // would match no track.
        if (answers.of(track) != &answer) continue;
        for (const ReportedRecord& r : track.records) {
            if (!r.reliable) continue;
            const std::string said = answers.listing_of(track, r);
            // This must be the very word listing_of returns for a held record; if the two
            // differed, held records would be shown as left out. The name loses its leading FASTA
            // ">" for display.
            if (said != "列入")
                out += "<li>" + escaped(r.name.starts_with('>') ? r.name.substr(1) : r.name) +
                       "：" + escaped(said) + "</li>";
        }
    }
    return out.empty() ? "—" : "<ul>" + out + "</ul>";
}

// Per sample, the genes its reads do not reach often enough for an answer.
std::string unanswered(const RunReport& report, const RunAnswers& answers) {
    std::set<std::size_t> answered;
    // An answer of any status counts, because its table row already gives the reason when it has
    // no molecules.
    for (const GeneAnswer& a : answers.genes()) answered.insert(a.gene);
    // Groups the genes under their sample, sorted by sample name. The keys are views into
    // report.alleles, which outlives the map.
    std::map<std::string_view, std::string> by_sample;
    for (std::size_t g = 0; g < report.alleles.size(); ++g) {
        if (answered.contains(g)) continue;
        std::string& genes = by_sample[report.alleles[g].sample];
        genes += (genes.empty() ? "" : "、") + escaped(report.alleles[g].gene_id);
    }
    std::string out;
    for (const auto& [sample, genes] : by_sample)
        out += "<p>" + escaped(sample) + "：" + genes + " 没有答案（" +
               escaped(why_no_molecules(AnswerStatus::unread)) + "）。</p>";
    return out;
}

}  // namespace

std::string answer_section(const RunReport& report, const RunAnswers& answers) {
    // Without alleles there is nothing to answer, and the section is left out altogether. With
    // alleles but no answers the table has its heading row alone, and the genes are named below
    // it.
    if (report.alleles.empty()) return "";
    std::string rows;
    for (const GeneAnswer& answer : answers.genes()) {
        const GeneAlleles& gene = answers.alleles_of(answer);
        rows += "<tr><td>" + escaped(gene.sample) + "</td><td>" + escaped(gene.gene_id) +
                "</td><td>" + answer_text(report, answers, answer) + "</td><td>" +
                percent(answer.covered) + "</td><td>" + records_apart(report, answers, answer) +
                "</td></tr>";
    }
    return "<section><h2>答案：样品中的分子（按片段定相） <small>molecules per sample, phased "
           "from fragments</small></h2><p>每个样品的所有reads（两条链、所有文件，配对reads算一个"
           "片段）比对到基因上后，判为真实的变异按同时覆盖它们的片段分组，各分子（野生型也是其中"
           "之一）的比例一起估计。" +
           std::string(kConclusionSequencesName) + "按此列出各分子的序列；少于" +
           std::to_string(kAnswerLeastDepth) +
           "条reads覆盖的碱基无法判断，写作N，“覆盖”为给出碱基的比例。</p>"
           "<table class=\"conclusions\"><tr><th>样品</th><th>基因</th><th>分子及比例</th><th>"
           "覆盖</th><th>较可靠文件中答案未列的记录</th></tr>" +
           rows + "</table>" + unanswered(report, answers) + "</section>";
}

}  // namespace genestitch
