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
#include "results/result_table.hpp"
#include "session/session.hpp"

namespace genestitch {

struct MutantGrade {
    bool pairs = false;
    bool triples = false;
    bool good_windows = false;
    bool excellent_windows = false;
};

// The reach-based windows of an order whose entries have the given lengths: each window is
// (first, last) and first > last is the empty chain.
std::vector<std::pair<int, int>> good_windows(const std::vector<std::int64_t>& lengths,
                                              std::int64_t read_length);
std::vector<std::pair<int, int>> excellent_windows(const std::vector<std::int64_t>& lengths,
                                                   std::int64_t read_length);

// The pair, triple and window tests of a mutant order; `support` counts its chains.
template <typename Support>
MutantGrade grade_mutant(const Support& support, const std::vector<std::int64_t>& lengths,
                         std::int64_t read_length) {
    const int n = static_cast<int>(lengths.size());
    auto all_supported = [&support](const std::vector<std::pair<int, int>>& chains, int t) {
        for (const auto& [first, last] : chains)
            if (!support.supported(first, last, t)) return false;
        return true;
    };
    auto steps = [n](int apart) {
        std::vector<std::pair<int, int>> chains;
        for (int i = 1; i + apart <= n; ++i) chains.emplace_back(i, i + apart);
        return chains;
    };
    MutantGrade grade;
    grade.pairs = all_supported(steps(1), kSupportThreshold);
    grade.triples = all_supported(steps(2), kTripleThreshold);
    grade.good_windows = all_supported(good_windows(lengths, read_length), kMutantWindowThreshold);
    grade.excellent_windows =
        all_supported(excellent_windows(lengths, read_length), kExcellentWindowThreshold);
    return grade;
}

struct GeneContext {
    const GeneSlices& gene;
    std::string_view file_name;
    PassKind pass;
    std::int64_t read_length;
    ResultTable& results;
    int& record_number;
};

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
                       const GeneContext& context);

}  // namespace genestitch
