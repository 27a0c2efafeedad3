#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assembly/coverage_level.hpp"
#include "assembly/mutant_layout.hpp"
#include "method/parameters.hpp"
#include "reference/slices.hpp"
#include "results/gene_in_pass.hpp"
#include "results/result_table.hpp"
#include "session/session.hpp"

namespace genestitch {

struct MutantGrade {
    bool pairs = false;
    bool triples = false;
    bool good_windows = false;
    bool excellent_windows = false;
};

enum class WindowKind { good, excellent };

// The reach-based windows of an order whose entries have the given lengths, in order: each window
// is (first, last) and first > last is the empty chain. `visit(first, last)` hears each one and
// returns whether to go on; returns false when it stopped. Every attempt walks them, so nothing
// is stored and the reach of each start follows from the one before.
template <typename Visit>
bool for_each_window(const std::vector<std::int64_t>& lengths, std::int64_t read_length,
                     WindowKind kind, const Visit& visit) {
    const int n = static_cast<int>(lengths.size());
    const int narrower = kind == WindowKind::good ? 3 : 2;
    int run_outs = 0;
    int end = 1;  // entries p..end-1 are summed
    std::int64_t sum = 0;
    for (int p = 1; p <= n; ++p) {
        if (end < p) {
            end = p;
            sum = 0;
        }
        while (sum < read_length && end <= n) sum += lengths[static_cast<std::size_t>(end++ - 1)];
        const bool runs_out = sum < read_length;
        int first = p, last;
        if (!runs_out)
            last = end - narrower;
        else if (kind == WindowKind::good && run_outs == 0)
            last = n - 1;
        else
            last = n;
        if (last < first) last = first - 1;  // the empty chain
        run_outs += runs_out;
        if (!visit(first, last)) return false;
        const bool final_window = kind == WindowKind::good ? run_outs == 2 : run_outs == 1;
        if (final_window || (p == 1 && first > last)) break;
        if (end > p) sum -= lengths[static_cast<std::size_t>(p - 1)];
    }
    return true;
}

// The same windows as a list.
std::vector<std::pair<int, int>> good_windows(const std::vector<std::int64_t>& lengths,
                                              std::int64_t read_length);
std::vector<std::pair<int, int>> excellent_windows(const std::vector<std::int64_t>& lengths,
                                                   std::int64_t read_length);

// The pair, triple and window tests of a mutant order; `support` counts its chains.
template <typename Support>
MutantGrade grade_mutant(const Support& support, const std::vector<std::int64_t>& lengths,
                         std::int64_t read_length) {
    const int n = static_cast<int>(lengths.size());
    const auto steps_supported = [&support, n](int apart, int threshold) {
        for (int i = 1; i + apart <= n; ++i)
            if (!support.supported(i, i + apart, threshold)) return false;
        return true;
    };
    const auto windows_supported = [&](WindowKind kind, int threshold) {
        return for_each_window(lengths, read_length, kind, [&](int first, int last) {
            return support.supported(first, last, threshold);
        });
    };
    MutantGrade grade;
    grade.pairs = steps_supported(1, kSupportThreshold);
    grade.triples = steps_supported(2, kTripleThreshold);
    grade.good_windows = windows_supported(WindowKind::good, kMutantWindowThreshold);
    grade.excellent_windows = windows_supported(WindowKind::excellent, kExcellentWindowThreshold);
    return grade;
}

// A gene's mutant coverage messages, console and log forms, made once for all its attempts.
class CoverageMessages {
  public:
    explicit CoverageMessages(std::string_view gene_id);
    void tell(Session& session, CoverageLevel reached) const;

  private:
    struct Forms {
        std::string console, log;
    };
    Forms fair_, good_, excellent_;
};

// The coverage messages of an attempt's grade, and its mutant record when every pair holds:
// `mutation_keys` (the kept mutations by start) and `assembled` count only then.
void report_and_record(Session& session, const MutantGrade& grade, const CoverageMessages& messages,
                       std::vector<std::string> mutation_keys, std::string assembled,
                       const GeneInPass& gene, RecordSink records);

}  // namespace genestitch
