#include "assembly/mutant_assembly.hpp"

#include <unordered_map>
#include <unordered_set>

#include "reads/marking.hpp"
#include "run/list_text.hpp"
#include "run/utf8.hpp"

namespace genestitch {

namespace {

constexpr int T = 5;  // `jiansuocishu`

// Whether a sequence can only ever be found in unmarked letters of intact reads.
bool only_in_letters(std::string_view sequence, std::string_view gene_id) {
    if (sequence.find('<') != std::string_view::npos ||
        sequence.find("《") != std::string_view::npos ||
        sequence.find("》") != std::string_view::npos ||
        gene_id.find(sequence) != std::string_view::npos)
        return false;
    return sequence.find_first_not_of("0123456789-") != std::string_view::npos;
}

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
    grade.pairs = all_supported(support, pairs, T);
    grade.triples = all_supported(support, triples, T - 1);
    grade.good_windows = all_supported(support, good_windows(lengths, L), T - 2);
    grade.excellent_windows = all_supported(support, excellent_windows(lengths, L), T - 4);
    return grade;
}

void remark_literally(WorkingCopy& copy, const Entries& slice_table) {
    for (std::string& read : copy.reads)
        for (const auto& [key, sequence] : slice_table)
            replace_all_in_place(read, sequence, marker(key));
}

namespace {

class CombinationSearch {
  public:
    CombinationSearch(Session& session, WorkingCopy& copy, const GeneContext& context)
        : session_(session), copy_(copy), context_(context) {}

    void run(MutationTable table) {
        fast_ = copy_.markers_intact;
        for (const auto& [key, sequence] : table)
            fast_ = fast_ && only_in_letters(sequence, context_.gene.gene_id);
        for_each_attempt(std::move(table), [this](const MutationTable& kept,
                                                  const std::vector<std::string>& removed) {
            attempt(kept, removed);
        });
    }

  private:
    void attempt(const MutationTable& kept, const std::vector<std::string>& removed) {
        if (!removed.empty()) session_.log().line(" 去除" + list_text(removed) + "后进行拼接");
        const MutantLayout layout = lay_out(kept, context_.gene);
        std::vector<std::string> listed;
        for (const auto& [key, sequence] : layout.sorted_mutations)
            listed.push_back(key + ":" + sequence);
        session_.print("参考以下突变位置进行序列拼接： " + map_text(layout.sorted_mutations));
        session_.log().line(" 参考以下突变位置进行序列拼接：" + list_text(listed));
        remark(layout);
        grade_and_record(layout);
    }

    void remark(const MutantLayout& layout) {
        if (!fast_) {
            remark_literally(copy_, layout.slice_table);
            return;
        }
        // Intact reads only change in unmarked letters, which never grow back: a sequence once
        // replaced everywhere is gone for every later attempt, and the reference slices were gone
        // after the first marking.
        // The kept mutations open the slice table, in the order the literal replacement uses.
        for (std::size_t i = 0; i < layout.sorted_mutations.size(); ++i) {
            const auto& [key, sequence] = layout.slice_table[i];
            if (!applied_.insert(sequence).second) continue;
            const std::string marked = marker(key);
            for (std::string& read : copy_.reads) replace_all_in_place(read, sequence, marked);
        }
    }

    void grade_and_record(const MutantLayout& layout) {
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
        std::vector<std::string_view> reads(copy_.reads.begin(), copy_.reads.end());
        const ChainSupport support(
            reads, static_cast<int>(layout.order.size()),
            [&position](std::string_view content) {
                auto it = position.find(content);
                return it == position.end() ? 0 : it->second;
            },
            [&layout](int i) { return marker(layout.order[static_cast<std::size_t>(i - 1)]); });
        const MutantGrade grade = grade_mutant(support, lengths, context_.read_length);

        const std::string& id = context_.gene.gene_id;
        bool good = false, excellent = false, fair = false;
        if (grade.good_windows) {
            good = true;
            say(id + "突变位点覆盖度程度好");
        }
        if (grade.excellent_windows && good) {
            excellent = true;
            good = false;
            say(id + "突变位点覆盖度程度极好");
        }
        if (grade.triples && !good && !excellent) {
            fair = true;
            say(id + "突变位点覆盖度程度一般");
        }
        if (!grade.pairs) return;
        const std::string_view label = excellent ? kExcellent : good ? kGood : fair ? kFair : kPoor;
        context_.results.record(session_,
                                {id, context_.file_name, context_.pass, RecordKind::mutant, label,
                                 layout.sorted_mutations.size(), std::move(assembled)},
                                context_.record_number);
    }

    void say(const std::string& message) {
        session_.print(message);
        session_.log().line(" " + message);
    }

    Session& session_;
    WorkingCopy& copy_;
    const GeneContext& context_;
    bool fast_ = false;
    std::unordered_set<std::string> applied_;
};

}  // namespace

void run_combination_search(Session& session, MutationTable selected, WorkingCopy& copy,
                            const GeneContext& context) {
    if (selected.empty()) return;
    CombinationSearch(session, copy, context).run(std::move(selected));
}

}  // namespace genestitch
