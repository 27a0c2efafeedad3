#include "assembly/mutant_assembly.hpp"

#include "assembly/coverage_level.hpp"
#include "method/parameters.hpp"
#include "text/list_text.hpp"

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

void announce_attempt(Session& session, const Entries& sorted_mutations,
                      const std::vector<std::string>& removed) {
    if (!removed.empty()) session.log(" 去除" + list_text(removed) + "后进行拼接");
    std::vector<std::string> listed;
    for (const auto& [key, sequence] : sorted_mutations) listed.push_back(key + ":" + sequence);
    session.report("参考以下突变位置进行序列拼接： " + map_text(sorted_mutations),
                   " 参考以下突变位置进行序列拼接：" + list_text(listed));
}

void report_and_record(Session& session, const MutantGrade& grade, const Entries& mutations,
                       std::string assembled, const GeneContext& context) {
    const std::string& id = context.gene.gene_id;
    const CoverageLevel level = grade_in_cascade(
        [&] { return grade.good_windows; }, [&] { return grade.excellent_windows; },
        [&] { return grade.triples; },
        [&](CoverageLevel reached) {
            session.say(id + (reached == CoverageLevel::good ? "突变位点覆盖度程度好"
                              : reached == CoverageLevel::excellent ? "突变位点覆盖度程度极好"
                                                                    : "突变位点覆盖度程度一般"));
        });
    if (!grade.pairs) return;
    const std::string_view label = level_label(level, kPoor);
    std::vector<std::string> keys;
    for (const auto& [key, sequence] : mutations) keys.push_back(key);
    context.results.record(session,
                           {id, context.file_name, context.pass, RecordKind::mutant, label,
                            mutations.size(), std::move(assembled), std::move(keys)},
                           context.record_number);
}

}  // namespace genestitch
