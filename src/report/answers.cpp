/*
 * Looks up and words the run's answer: which answer a track belongs to, whether the verification
 * pass bears out a molecule, why a record is not held, and the FASTA text of the concluded
 * sequences. The constructor makes the samples and answers and then the maps that of() follows
 * from file to sample and from sample and gene to answer; the checks on tracks and records go
 * through of(). Map keys are views into the report and samples_, and answers are told apart by
 * address, so the report must outlive the object and answers must be passed as references from
 * genes(). Changes are compared by their HGVS c. text.
 */
#include "report/answers.hpp"

#include <algorithm>
#include <set>

#include "report/number_text.hpp"

namespace genestitch {

// samples_ and answers_ are complete before the body runs, and must not change afterwards: the
// maps hold views of the sample and file names and positions in answers_. emplace keeps the first
// entry, so a file name listed twice stays with its first sample.
RunAnswers::RunAnswers(const RunReport& report)
    : report_(report),
      samples_(samples_of(report)),
      answers_(answers_of(report.alleles, report.phasings)) {
    for (std::size_t s = 0; s < samples_.size(); ++s) {
        sample_by_name_.emplace(samples_[s].name, s);
        for (const std::string& file : samples_[s].files) sample_of_file_.emplace(file, s);
    }
    for (std::size_t a = 0; a < answers_.size(); ++a) {
        const GeneAlleles& gene = alleles_of(answers_[a]);
        const auto sample = sample_by_name_.find(gene.sample);
        // A gene whose sample name is not among the samples gets no entry, and of() then finds no
        // answer for it.
        if (sample != sample_by_name_.end())
            answer_of_gene_.emplace(std::pair(sample->second, std::string_view(gene.gene_id)), a);
    }
}

// Two steps: a track of a file in sample 0 and gene "g" is looked up as (0, "g"). Null stands both
// for a file of no sample and for a gene without an answer. The pointer leads into answers_, which
// the address comparisons rely on.
const GeneAnswer* RunAnswers::of(const GeneTrack& track) const {
    const auto sample = sample_of_file_.find(track.file_name);
    if (sample == sample_of_file_.end()) return nullptr;
    const auto found =
        answer_of_gene_.find(std::pair(sample->second, std::string_view(track.gene_id)));
    return found == answer_of_gene_.end() ? nullptr : &answers_[found->second];
}

// of(track) ties the track to the sample through its file, so a sample of several files can give
// several tracks. The pass and gene are compared first, which spares most of the map lookups.
std::vector<const GeneTrack*> RunAnswers::tracks_of(const GeneAnswer& answer, PassKind pass) const {
    const GeneAlleles& gene = alleles_of(answer);
    std::vector<const GeneTrack*> out;
    for (const GeneTrack& track : report_.tracks)
        if (track.pass == pass && track.gene_id == gene.gene_id && of(track) == &answer)
            out.push_back(&track);
    return out;
}

std::string_view RunAnswers::verification_word(const GeneAnswer& answer,
                                               const AnswerMolecule& molecule) const {
    const std::vector<const GeneTrack*> tracks = tracks_of(answer, PassKind::verification);
    if (tracks.empty()) return "验证轮未运行";
    // One matching record in one track is enough. reads_as lets the molecule's N stand for any
    // base, so a thinly covered place does not prevent a match.
    for (const GeneTrack* track : tracks)
        for (const ReportedRecord& record : track->records)
            if (reads_as(molecule, sequence_of(*track, record))) return "验证轮确认";
    // A molecule the slices cannot assemble (a frameshift, changes farther apart than a read) is
    // confirmed where that pass finds each of its changes real.
    if (molecule.changes.empty()) return "验证轮未见";
    // The real changes of all these tracks are pooled, so a molecule with two changes is confirmed
    // even if one is real in one file and the second in another.
    std::set<std::string> real;
    for (const GeneTrack* track : tracks)
        for (const ReportedMutation& m : track->mutations)
            if (is_real(m.evidence.verdict())) real.insert(m.notation.dna);
    const GeneAlleles& gene = alleles_of(answer);
    // A single change that is missing from the pool decides against the molecule.
    for (const std::uint32_t c : molecule.changes)
        if (!real.contains(notation_of(gene, change_of(gene, c), report_.genetic_code).dna))
            return "验证轮未见";
    return "验证轮确认";
}

// Goes from the general to the particular: no answer for the gene, an answer without molecules, a
// molecule with the record's sequence, and last the reason worked out by why_not_listed. The page
// compares the returned word, so its wording is part of the contract.
std::string RunAnswers::listing_of(const GeneTrack& track, const ReportedRecord& record) const {
    const GeneAnswer* answer = of(track);
    if (!answer) return "—";
    if (answer->status != AnswerStatus::given)
        return "未列入：" + std::string(why_no_molecules(answer->status));
    const std::string sequence = sequence_of(track, record);
    for (const AnswerMolecule& m : answer->molecules)
        if (reads_as(m, sequence)) return "列入";
    return why_not_listed(*answer, track, record);
}

namespace {

// The HGVS c. of the gene's real changes: its real calls' and its changed ends'.
std::set<std::string> real_changes(const GeneAlleles& gene, const GeneticCode& code) {
    // Calls and changed ends go into one set by their text, so a change found both ways counts
    // once. Calls whose verdict is not real are left out.
    std::set<std::string> out;
    for (const AlleleCall& call : gene.calls)
        if (call.verdict.real) out.insert(notation_of(gene, call.change, code).dna);
    for (const Change& end : gene.changed_ends) out.insert(notation_of(gene, end, code).dna);
    return out;
}

// The changes a molecule carries beyond `held`, where it carries all of them; empty otherwise.
std::string carried_beyond(const GeneAlleles& gene, const AnswerMolecule& molecule,
                           const std::set<std::string>& held, const GeneticCode& code) {
    std::string more;
    std::size_t shared = 0;
    for (const std::uint32_t c : molecule.changes) {
        const std::string dna = notation_of(gene, change_of(gene, c), code).dna;
        if (held.contains(dna))
            ++shared;
        else
            more += (more.empty() ? "" : "、") + dna;
    }
    // With A and B held, a molecule of A, B and C shares 2 of 2 and gives "C"; one of A and C
    // shares 1 of 2 and gives nothing. A molecule of exactly A and B gives an empty text too, as
    // it has nothing more.
    return shared == held.size() ? more : std::string();
}

}  // namespace

// A record the answer does not hold: a change of it that the placed reads do not call real, a
// molecule it is a part of, or else fragments that show its changes apart.
std::string RunAnswers::why_not_listed(const GeneAnswer& answer, const GeneTrack& track,
                                       const ReportedRecord& record) const {
    // The first reason that fits is returned, and the order matters: the molecules are compared
    // only once every change of the record is known to be real.
    const GeneAlleles& gene = alleles_of(answer);
    const std::vector<const ReportedMutation*> mutations = mutations_of(track, record);
    // A record without mutations is the wild type, for which no change can be named.
    if (mutations.empty()) return "未列入：片段显示的野生型份额低于分子下限";
    const std::set<std::string> real = real_changes(gene, report_.genetic_code);
    std::set<std::string> held;
    for (const ReportedMutation* m : mutations) {
        if (!real.contains(m->notation.dna))
            return "未列入：比对的reads未判" + m->notation.dna + "为真实变异";
        held.insert(m->notation.dna);
    }
    // Where several molecules carry all the record's changes and more, the first in the answer's
    // order is named.
    for (const AnswerMolecule& molecule : answer.molecules) {
        const std::string more = carried_beyond(gene, molecule, held, report_.genetic_code);
        if (!more.empty()) return "未列入：片段显示带这些变异的分子还带有" + more;
    }
    return "未列入：片段显示这些变异不在同一分子上";
}

// The views point to string literals and stay valid. The given status yields an empty text, and
// the faulty one leaves the switch for the general wording.
std::string_view why_no_molecules(AnswerStatus status) {
    switch (status) {
        case AnswerStatus::given:
            return "";
        case AnswerStatus::unread:
            return "比对到该基因的reads太少";
        case AnswerStatus::unlinked:
            return "片段未能把这些变异连在一起，无法判断哪些变异在同一分子上";
        case AnswerStatus::ambiguous:
            return "片段覆盖这些位置，但不能确定哪些变异在同一分子上";
        case AnswerStatus::faulty:
            break;
    }
    return "无法定相";
}

// The lengths must be compared first, because std::equal takes its length from the molecule and
// would read past a shorter sequence. N is a wildcard on the molecule's side alone: "ANG" reads as
// "ACG", but "ACG" does not read as "ANG".
bool reads_as(const AnswerMolecule& molecule, std::string_view sequence) {
    return molecule.sequence.size() == sequence.size() &&
           std::equal(molecule.sequence.begin(), molecule.sequence.end(), sequence.begin(),
                      [](char m, char s) { return m == 'N' || m == s; });
}

std::string changes_text(const GeneAlleles& gene, const AnswerMolecule& molecule,
                         const GeneticCode& code, std::string_view separator) {
    std::string out;
    for (const std::uint32_t c : molecule.changes) {
        if (!out.empty()) out += separator;
        out += notation_of(gene, change_of(gene, c), code).dna;
    }
    return out.empty() ? "野生型" : out;
}

namespace {

// The first word, which tools take for a FASTA record's name, made of no blank.
std::string name_part(std::string_view text) {
    // Cuts at the first blank or tab; without one, substr takes the whole text. "|" is replaced
    // because header_of separates its parts with it: "S1|a b" becomes "S1_a". A text that is empty
    // or starts with a blank becomes "_", so the part is never missing.
    std::string out(text.substr(0, text.find_first_of(" \t")));
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '|') c = '_';
    return out.empty() ? "_" : out;
}

// Each change is judged alone; the lengths of several changes are not added up.
bool out_of_frame(const GeneAlleles& gene, const AnswerMolecule& molecule) {
    return std::any_of(molecule.changes.begin(), molecule.changes.end(),
                       [&](std::uint32_t c) { return shifts_frame(change_of(gene, c)); });
}

// Puts the cleaned names first and the full ones after them, as in ">S1|G2|1 基因=G2 样品=S1 c.304G>A
// 比例=0.1200", followed by depth, coverage, the verification word and any remarks.
std::string header_of(const RunAnswers& answers, const GeneAnswer& answer,
                      const AnswerMolecule& molecule, int number, const GeneticCode& code) {
    const GeneAlleles& gene = answers.alleles_of(answer);
    std::string out = ">";
    out.append(name_part(gene.sample)).append("|").append(name_part(gene.gene_id)).append("|");
    out.append(std::to_string(number)).append(" 基因=").append(gene.gene_id);
    out.append(" 样品=").append(gene.sample).append(" ");
    out.append(changes_text(gene, molecule, code, ";"));
    out.append(" 比例=").append(formatted("%.4f", molecule.share));
    out.append(" 深度=").append(std::to_string(molecule.depth));
    out.append(" 覆盖=").append(formatted("%.4f", answer.covered)).append(" ");
    out.append(answers.verification_word(answer, molecule));
    // A single change has nothing to be linked with, so the remark needs at least two.
    if (molecule.basis == AnswerBasis::arithmetic && molecule.changes.size() > 1)
        out += " 连锁未经片段证实";
    if (out_of_frame(gene, molecule)) out += " 移码";
    // A line end inside a gene or sample name would break the header in two, and its rest would be
    // read as sequence. This runs before the header's own line end is added.
    for (char& ch : out)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return out + "\n";
}

}  // namespace

std::string render_conclusion_sequences(const RunReport& report, const RunAnswers& answers) {
    std::string out;
    for (const GeneAnswer& answer : answers.genes()) {
        // Numbers start at 1 for each answer and keep apart the records of one gene and sample. An
        // answer without molecules writes nothing.
        int number = 0;
        for (const AnswerMolecule& molecule : answer.molecules)
            out += header_of(answers, answer, molecule, ++number, report.genetic_code) +
                   molecule.sequence + "\n";
    }
    return out;
}

}  // namespace genestitch
