/*
 * Lists the windows of a mutant order, and turns an attempt's grade into coverage messages and a
 * record. Both list functions share one walk over the entry lengths and differ only in the window
 * kind. Reporting runs the cascade over tests already answered in the grade, telling each level as
 * it is reached; the level it ends on then labels the record.
 */
#include "assembly/mutant_assembly.hpp"

#include "method/parameters.hpp"

namespace genestitch {

namespace {

std::vector<std::pair<int, int>> windows(const std::vector<std::int64_t>& lengths, std::int64_t L,
                                         WindowKind kind) {
    std::vector<std::pair<int, int>> out;
    // Answering true keeps the walk going to its own end, and empty chains are listed too. Four
    // lengths of 50 at L = 150 give (1,1), (2,2), (3,3), (4,4) for good and (1,2), (2,3), (3,4)
    // for excellent.
    for_each_window(lengths, L, kind, [&out](int first, int last) {
        out.emplace_back(first, last);
        return true;
    });
    return out;
}

}  // namespace

std::vector<std::pair<int, int>> good_windows(const std::vector<std::int64_t>& lengths,
                                              std::int64_t L) {
    return windows(lengths, L, WindowKind::good);
}
std::vector<std::pair<int, int>> excellent_windows(const std::vector<std::int64_t>& lengths,
                                                   std::int64_t L) {
    return windows(lengths, L, WindowKind::excellent);
}

CoverageMessages::CoverageMessages(std::string_view gene_id) {
    const auto forms = [gene_id](std::string_view level) {
        std::string console(gene_id);
        console += level;
        return Forms{console, " " + console};
    };
    fair_ = forms("突变位点覆盖度程度一般");
    good_ = forms("突变位点覆盖度程度好");
    excellent_ = forms("突变位点覆盖度程度极好");
}

void CoverageMessages::tell(Session& session, CoverageLevel reached) const {
    // Fair is the fallback branch; the cascade never passes `none` here, as it calls back only for
    // a level reached.
    const Forms& forms = reached == CoverageLevel::good        ? good_
                         : reached == CoverageLevel::excellent ? excellent_
                                                               : fair_;
    session.report(forms.console, forms.log);
}

void report_and_record(Session& session, const MutantGrade& grade, const CoverageMessages& messages,
                       std::vector<std::string> mutation_keys, std::string assembled,
                       const GeneInPass& gene, RecordSink records) {
    const CoverageLevel level =
        grade_in_cascade([&] { return grade.good_windows; },
                         [&] { return grade.excellent_windows; }, [&] { return grade.triples; },
                         [&](CoverageLevel reached) { messages.tell(session, reached); });
    // The messages have gone out by now, so an attempt with an unsupported pair can be told a
    // level and still leave no record.
    if (!grade.pairs) return;
    const std::string_view label = level_label(level, kPoor);
    // Taken before the keys are moved into the record.
    const std::size_t count = mutation_keys.size();
    records.printer.record(
        session, records.results,
        {gene.gene.gene_id, gene.file_name, gene.pass, RecordKind::mutant, label, count,
         std::move(assembled), std::move(mutation_keys), gene.genetic_code},
        records.record_number);
}

}  // namespace genestitch
