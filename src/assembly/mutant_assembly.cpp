#include "assembly/mutant_assembly.hpp"

#include "method/parameters.hpp"

namespace genestitch {

namespace {

enum class WindowKind { good, excellent };

std::vector<std::pair<int, int>> windows(const std::vector<std::int64_t>& lengths, std::int64_t L,
                                         WindowKind kind) {
    const int n = static_cast<int>(lengths.size());
    std::vector<std::pair<int, int>> out;
    int run_outs = 0;
    for (int p = 1; p <= n; ++p) {
        std::int64_t sum = 0;
        int reach = 0;
        while (sum < L && p + reach <= n) sum += lengths[static_cast<std::size_t>(p + reach++ - 1)];
        const bool runs_out = sum < L;
        std::pair<int, int> window;
        if (!runs_out)
            window = {p, p + reach - (kind == WindowKind::good ? 3 : 2)};
        else if (kind == WindowKind::good && run_outs == 0)
            window = {p, n - 1};
        else
            window = {p, n};
        if (window.second < window.first) window.second = window.first - 1;  // the empty chain
        run_outs += runs_out;
        out.push_back(window);
        const bool last = kind == WindowKind::good ? run_outs == 2 : run_outs == 1;
        if (last || (p == 1 && window.first > window.second)) break;
    }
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
    const Forms& forms = reached == CoverageLevel::good        ? good_
                         : reached == CoverageLevel::excellent ? excellent_
                                                               : fair_;
    session.report(forms.console, forms.log);
}

void report_and_record(Session& session, const MutantGrade& grade, const CoverageMessages& messages,
                       std::vector<std::string> mutation_keys, std::string assembled,
                       const GeneContext& context) {
    const CoverageLevel level =
        grade_in_cascade([&] { return grade.good_windows; },
                         [&] { return grade.excellent_windows; }, [&] { return grade.triples; },
                         [&](CoverageLevel reached) { messages.tell(session, reached); });
    if (!grade.pairs) return;
    const std::string_view label = level_label(level, kPoor);
    const std::size_t count = mutation_keys.size();
    context.results.record(
        session,
        {context.gene.gene_id, context.file_name, context.pass, RecordKind::mutant, label, count,
         std::move(assembled), std::move(mutation_keys)},
        context.record_number);
}

}  // namespace genestitch
