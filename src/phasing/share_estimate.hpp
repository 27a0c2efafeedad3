#pragma once
#include <cstdint>
#include <vector>

#include "phasing/phasing_input.hpp"
#include "phasing/phasing_settings.hpp"

// The shares of candidate molecules that best explain a block's fragments, by EM. A fragment's
// likelihood under a molecule is the product over its observations of 1 - e where they agree and e
// where they do not; the candidates of one block cover the same places, so among them it depends
// only on the observations a candidate contradicts, which the table holds.

namespace genestitch {

// Whether a candidate molecule carries the change at each place of its block (1) or not (0).
using Alleles = std::vector<std::uint8_t>;

// Per fragment group (row) and candidate (column), the group's observations the candidate
// contradicts.
class MismatchTable {
  public:
    explicit MismatchTable(std::size_t columns = 0) : columns_(columns) {}
    std::size_t rows() const { return counts_.size(); }
    std::size_t columns() const { return columns_; }
    std::uint32_t count(std::size_t row) const { return counts_[row]; }
    const std::uint16_t* row(std::size_t r) const { return cells_.data() + r * columns_; }
    // A new row of the group's count; the caller fills its columns() cells.
    std::uint16_t* add_row(std::uint32_t count);
    // The table of these columns only, in this order.
    MismatchTable with_columns(const std::vector<std::size_t>& kept) const;

  private:
    std::size_t columns_;
    std::vector<std::uint32_t> counts_;
    std::vector<std::uint16_t> cells_;
};

// The table of `fragments` (observations numbering the candidates' places) against `candidates`.
MismatchTable mismatch_table(const std::vector<FragmentGroup>& fragments,
                             const std::vector<Alleles>& candidates);

struct ShareFit {
    std::vector<double> shares;  // per column, summing to 1
    double log_likelihood = 0;   // of the rows under the shares, less a constant of the table's
    int rounds = 0;
};

// EM from `start` (per column, summing to 1; a column at nought stays there) for at most `rounds`
// rounds, fewer once no share moves by more than `tolerance`. A round costs rows x columns with a
// share.
ShareFit fit_shares(const MismatchTable& table, std::vector<double> start, double error, int rounds,
                    double tolerance);

// The fit once the candidates that do not stand are dropped (their shares nought): those below the
// floor share, EM re-run, then one at a time the one whose loss costs the fragments the least
// likelihood while that is less than the settings' ratio, EM re-run each time. Where `candidates`
// are given, the only standing one to carry a place's change is never dropped, for the floor or
// the ratio: the change is real by its reads' qualities, which the flat error of the fit cannot
// weigh, and some molecule carries it.
ShareFit settled_shares(const MismatchTable& table, std::vector<double> start,
                        const PhasingSettings& settings,
                        const std::vector<Alleles>* candidates = nullptr);

// What the fragments give each candidate under the shares.
struct CandidateSupport {
    std::vector<double> fragments;  // each group's count shared out by EM's posterior
    std::vector<std::uint64_t>
        telling;  // agreeing with it and contradicting all others with a share
};
CandidateSupport support_of(const MismatchTable& table, const std::vector<double>& shares,
                            double error);

}  // namespace genestitch
