#include "assembly/mutant_assembly.hpp"

#include <unordered_map>
#include <unordered_set>

#include "method/parameters.hpp"
#include "text/list_text.hpp"
#include "text/utf8.hpp"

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

bool all_supported(const ChainSupport& support, const std::vector<std::pair<int, int>>& chains,
                   int t) {
    for (const auto& [first, last] : chains)
        if (!support.supported(first, last, t)) return false;
    return true;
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

MutantGrade grade_mutant(const ChainSupport& support, const std::vector<std::int64_t>& lengths,
                         std::int64_t L) {
    const int n = static_cast<int>(lengths.size());
    std::vector<std::pair<int, int>> pairs, triples;
    for (int i = 1; i <= n - 1; ++i) pairs.emplace_back(i, i + 1);
    for (int i = 1; i <= n - 2; ++i) triples.emplace_back(i, i + 2);
    MutantGrade grade;
    grade.pairs = all_supported(support, pairs, kSupportThreshold);
    grade.triples = all_supported(support, triples, kTripleThreshold);
    grade.good_windows = all_supported(support, good_windows(lengths, L), kMutantWindowThreshold);
    grade.excellent_windows =
        all_supported(support, excellent_windows(lengths, L), kExcellentWindowThreshold);
    return grade;
}

void announce_attempt(Session& session, const MutantLayout& layout,
                      const std::vector<std::string>& removed) {
    if (!removed.empty()) session.log(" 去除" + list_text(removed) + "后进行拼接");
    std::vector<std::string> listed;
    for (const auto& [key, sequence] : layout.sorted_mutations)
        listed.push_back(key + ":" + sequence);
    session.report("参考以下突变位置进行序列拼接： " + map_text(layout.sorted_mutations),
                   " 参考以下突变位置进行序列拼接：" + list_text(listed));
}

void grade_and_record(Session& session, const MutantLayout& layout, const WorkingCopy& copy,
                      const GeneContext& context) {
    std::unordered_map<std::string, std::string_view> sequence_of;
    for (const auto& [key, sequence] : layout.slice_table) sequence_of.emplace(key, sequence);
    std::unordered_map<std::string_view, int> position;
    std::vector<std::int64_t> lengths;
    std::string assembled;
    for (std::size_t i = 0; i < layout.order.size(); ++i) {
        position.emplace(layout.order[i], static_cast<int>(i + 1));
        const std::string_view sequence = sequence_of.at(layout.order[i]);
        lengths.push_back(static_cast<std::int64_t>(utf8::length(sequence)));
        assembled.append(sequence);
    }
    std::vector<std::string_view> reads;
    reads.reserve(copy.reads.size());
    for (const MarkedRead& read : copy.reads) reads.push_back(read.text);
    const ChainSupport support(
        reads, static_cast<int>(layout.order.size()),
        [&position](std::string_view content) {
            auto it = position.find(content);
            return it == position.end() ? 0 : it->second;
        },
        [&layout](int i) { return marker(layout.order[static_cast<std::size_t>(i - 1)]); });
    const MutantGrade grade = grade_mutant(support, lengths, context.read_length);

    const std::string& id = context.gene.gene_id;
    bool good = false, excellent = false, fair = false;
    if (grade.good_windows) {
        good = true;
        session.say(id + "突变位点覆盖度程度好");
    }
    if (grade.excellent_windows && good) {
        excellent = true;
        good = false;
        session.say(id + "突变位点覆盖度程度极好");
    }
    if (grade.triples && !good && !excellent) {
        fair = true;
        session.say(id + "突变位点覆盖度程度一般");
    }
    if (!grade.pairs) return;
    const std::string_view label = excellent ? kExcellent : good ? kGood : fair ? kFair : kPoor;
    context.results.record(session,
                           {id, context.file_name, context.pass, RecordKind::mutant, label,
                            layout.sorted_mutations.size(), std::move(assembled)},
                           context.record_number);
}

namespace {

class CombinationSearch {
  public:
    CombinationSearch(Session& session, WorkingCopy& copy, const GeneContext& context)
        : session_(session), copy_(copy), context_(context) {}

    void run(MutationTable table) {
        for_each_attempt(std::move(table), [this](const MutationTable& kept,
                                                  const std::vector<std::string>& removed) {
            const MutantLayout layout = lay_out(kept, context_.gene);
            announce_attempt(session_, layout, removed);
            remark(layout);
            grade_and_record(session_, layout, copy_, context_);
        });
    }

  private:
    // Marking never rewrites a marker, so a text once replaced in every read occurs in no
    // stretch of any read again: neither the reference slices, gone since the first marking,
    // nor a mutation's text after the first attempt that kept it. Only the kept mutations, which
    // open the slice table in its order, can still be found, each the first time it is kept.
    void remark(const MutantLayout& layout) {
        for (std::size_t i = 0; i < layout.sorted_mutations.size(); ++i) {
            const auto& [key, sequence] = layout.slice_table[i];
            if (!applied_.insert(sequence).second) continue;
            const std::string marked = marker(key);
            for (MarkedRead& read : copy_.reads) mark_in_stretches(read, sequence, marked);
        }
    }

    Session& session_;
    WorkingCopy& copy_;
    const GeneContext& context_;
    std::unordered_set<std::string> applied_;
};

}  // namespace

void run_combination_search(Session& session, MutationTable selected, WorkingCopy& copy,
                            const GeneContext& context) {
    if (selected.empty()) return;
    CombinationSearch(session, copy, context).run(std::move(selected));
}

}  // namespace genestitch
