/*
 * Fits the shares by expectation maximisation over a table of mismatch counts, then prunes the
 * candidates the fit can do without. mismatch_table reduces fragments and candidates to counts,
 * and fit_shares runs expectation over them repeatedly, each round's posterior counts becoming the
 * next round's shares. settled_shares alternates such fits with removals until neither the floor
 * nor the likelihood test takes another column, and support_of reads the evidence under given
 * shares. A dropped column is marked by a share of zero while the table keeps its width, so column
 * numbers stay valid from one fit to the next.
 */
#include "phasing/share_estimate.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace genestitch {

namespace {

// Likelihoods below this count as none: a fragment so contradicted by every candidate with a share
// is explained by none of them.
constexpr double kNoLikelihood = 1e-300;

// Per row, the fewest mismatches of any column: the likelihoods of a row are taken relative to
// that column's, (e / (1 - e))^excess, so that no product of many e's underflows. The same for
// every fit of a table, so that their log-likelihoods compare.
struct RelativeLikelihoods {
    std::vector<std::uint16_t> least;
    std::vector<double> of_excess;  // (e / (1 - e))^k, by k

    RelativeLikelihoods(const MismatchTable& table, double error) : least(table.rows()) {
        std::uint16_t most = 0;
        for (std::size_t r = 0; r < table.rows(); ++r) {
            const std::uint16_t* row = table.row(r);
            const auto [low, high] = std::minmax_element(row, row + table.columns());
            // In a table without columns both iterators are the row's end, so they must not be
            // dereferenced.
            least[r] = table.columns() ? *low : 0;
            most = std::max<std::uint16_t>(most, table.columns() ? *high - least[r] : 0);
        }
        // With an error of 0.01 the ratio is 1/99, so a row with mismatches 3, 5, 3 gets weights
        // 1, about 0.0001 and 1. From the 151st power on the value falls under the cutoff and is
        // stored as zero.
        const double ratio = error / (1 - error);
        of_excess.resize(std::size_t{most} + 1);
        double w = 1;
        for (double& x : of_excess) {
            x = w < kNoLikelihood ? 0 : w;
            w *= ratio;
        }
    }
};

std::vector<std::size_t> columns_with_share(const std::vector<double>& shares) {
    std::vector<std::size_t> out;
    for (std::size_t c = 0; c < shares.size(); ++c)
        if (shares[c] > 0) out.push_back(c);
    return out;
}

// One pass over the rows: the posterior-weighted counts per column into `into` (when given) and
// the log-likelihood of the rows under `shares`.
double expectation(const MismatchTable& table, const RelativeLikelihoods& w,
                   const std::vector<double>& shares, const std::vector<std::size_t>& active,
                   std::vector<double>& weighted, std::vector<double>* into) {
    // `weighted` is scratch space indexed by position in `active`, whereas `into` is indexed by
    // column and only added to, so callers pass it zeroed.
    double log_likelihood = 0;
    for (std::size_t r = 0; r < table.rows(); ++r) {
        const std::uint16_t* row = table.row(r);
        double sum = 0;
        for (std::size_t i = 0; i < active.size(); ++i) {
            const std::size_t c = active[i];
            weighted[i] = shares[c] * w.of_excess[row[c] - w.least[r]];
            sum += weighted[i];
        }
        log_likelihood += table.count(r) * std::log(std::max(sum, kNoLikelihood));
        // A row that no active column explains still lowers the likelihood, by about 690.8 per
        // fragment, but hands out no counts, since its sum cannot be divided by.
        if (!into || sum <= 0) continue;
        // A group of 4 fragments with weights 0.3 and 0.1 has a scale of 10 and gives its columns
        // 3 and 1.
        const double scale = table.count(r) / sum;
        for (std::size_t i = 0; i < active.size(); ++i) (*into)[active[i]] += weighted[i] * scale;
    }
    return log_likelihood;
}

ShareFit refit_without(const MismatchTable& table, const std::vector<double>& shares,
                       std::size_t dropped, const PhasingSettings& s) {
    std::vector<double> start = shares;
    start[dropped] = 0;
    double left = 0;
    for (const double x : start) left += x;
    for (double& x : start) x /= left;
    return fit_shares(table, std::move(start), s.error, s.final_rounds, s.tolerance);
}

// Whether candidate `c` is the only one with a share to carry the change at some place.
bool sole_carrier(const std::vector<Alleles>& candidates, const std::vector<double>& shares,
                  std::size_t c) {
    for (std::size_t p = 0; p < candidates[c].size(); ++p) {
        // Only carried changes count, so a candidate made of the gene's own bases throughout is
        // never a sole carrier.
        if (candidates[c][p] == 0) continue;
        bool another = false;
        for (std::size_t o = 0; o < candidates.size() && !another; ++o)
            another = o != c && shares[o] > 0 && candidates[o][p] != 0;
        if (!another) return true;
    }
    return false;
}

// The shares below the floor set to nought, the smallest first, but the greatest and (where
// `candidates` are given) the only carrier of a change kept whatever they are.
bool drop_below_floor(std::vector<double>& shares, double floor,
                      const std::vector<Alleles>* candidates) {
    const auto best = std::max_element(shares.begin(), shares.end()) - shares.begin();
    std::vector<std::size_t> below;
    for (std::size_t c = 0; c < shares.size(); ++c)
        if (shares[c] > 0 && shares[c] < floor && static_cast<std::ptrdiff_t>(c) != best)
            below.push_back(c);
    std::sort(below.begin(), below.end(),
              [&](std::size_t a, std::size_t b) { return shares[a] < shares[b]; });
    bool dropped = false;
    for (const std::size_t c : below) {
        // Tested against the shares as already reduced by this loop. With a floor of 0.05 and
        // shares 0.93, 0.04, 0.03, where the last two alone carry a change, 0.03 goes first and
        // 0.04 then stays as the only carrier.
        if (candidates && sole_carrier(*candidates, shares, c)) continue;
        shares[c] = 0;
        dropped = true;
    }
    // A kept carrier may remain below the floor, so the result reports actual removals; otherwise
    // settled_shares would refit forever.
    if (!dropped) return false;
    double left = 0;
    for (const double x : shares) left += x;
    for (double& x : shares) x /= left;
    return true;
}

}  // namespace

// The new cells start at zero. The returned pointer holds only until the next add_row, as growing
// the cells may move them.
std::uint16_t* MismatchTable::add_row(std::uint32_t count) {
    counts_.push_back(count);
    cells_.resize(cells_.size() + columns_, 0);
    return cells_.data() + (counts_.size() - 1) * columns_;
}

// Columns are renumbered by their position in `kept`: with kept 2, 0 a row of 5, 1, 3 becomes 3,
// 5. Shares used with the new table must follow the same order.
MismatchTable MismatchTable::with_columns(const std::vector<std::size_t>& kept) const {
    MismatchTable out(kept.size());
    out.counts_ = counts_;
    out.cells_.resize(rows() * kept.size());
    for (std::size_t r = 0; r < rows(); ++r)
        for (std::size_t i = 0; i < kept.size(); ++i)
            out.cells_[r * kept.size() + i] = cells_[r * columns_ + kept[i]];
    return out;
}

MismatchTable mismatch_table(const std::vector<FragmentGroup>& fragments,
                             const std::vector<Alleles>& candidates) {
    MismatchTable table(candidates.size());
    for (const FragmentGroup& g : fragments) {
        std::uint16_t* row = table.add_row(g.count);
        // Places the group did not observe add nothing. A candidate 1, 0, 1 against a group
        // showing the change at places 0 and 1 gets one mismatch, from place 1.
        for (std::size_t c = 0; c < candidates.size(); ++c)
            for (const Observation& o : g.observations)
                row[c] =
                    static_cast<std::uint16_t>(row[c] + (candidates[c][o.change] != o.carries));
    }
    return table;
}

ShareFit fit_shares(const MismatchTable& table, std::vector<double> start, double error, int rounds,
                    double tolerance) {
    const RelativeLikelihoods w(table, error);
    // Read before `start` is moved from below. The set is fixed for the whole fit, so a column
    // starting at zero costs nothing and cannot regain a share.
    const std::vector<std::size_t> active = columns_with_share(start);
    std::vector<double> weighted(active.size()), next(start.size());
    ShareFit fit{std::move(start), 0, 0};
    while (fit.rounds < rounds) {
        std::fill(next.begin(), next.end(), 0.0);
        expectation(table, w, fit.shares, active, weighted, &next);
        double total = 0;
        for (const double x : next) total += x;
        // No row was explained by an active column, so the shares stay as they were instead of
        // being divided by zero.
        if (total <= 0) break;
        double moved = 0;
        for (const std::size_t c : active) {
            // The total covers just the fragments that were explained, so the shares sum to 1 even
            // when some rows gave no counts.
            next[c] /= total;
            moved = std::max(moved, std::abs(next[c] - fit.shares[c]));
        }
        fit.shares.swap(next);
        ++fit.rounds;
        if (moved <= tolerance) break;
    }
    // The loop's passes measure the shares before each update, so one more is needed for the
    // likelihood of those returned.
    fit.log_likelihood = expectation(table, w, fit.shares, active, weighted, nullptr);
    return fit;
}

ShareFit settled_shares(const MismatchTable& table, std::vector<double> start,
                        const PhasingSettings& s, const std::vector<Alleles>* candidates) {
    ShareFit fit = fit_shares(table, std::move(start), s.error, s.final_rounds, s.tolerance);
    const double least_gain = std::log(s.likelihood_ratio);
    while (true) {
        // The floor is checked again after every refit, because removing one column moves the
        // others. Each turn that does not return removes at least one column, so the loop ends.
        if (drop_below_floor(fit.shares, s.floor, candidates)) {
            fit = fit_shares(table, std::move(fit.shares), s.error, s.final_rounds, s.tolerance);
            continue;
        }
        const std::vector<std::size_t> standing = columns_with_share(fit.shares);
        if (standing.size() < 2) return fit;
        ShareFit weakest;
        double weakest_gain = std::numeric_limits<double>::infinity();
        for (const std::size_t c : standing) {
            // Carriers are judged among the columns still standing, so a candidate can become
            // protected once its fellow carrier is gone.
            if (candidates && sole_carrier(*candidates, fit.shares, c)) continue;
            ShareFit without = refit_without(table, fit.shares, c, s);
            // Both likelihoods leave out the same constant of the table, so their difference is
            // the true log ratio.
            const double gain = fit.log_likelihood - without.log_likelihood;
            if (gain < weakest_gain) {
                weakest_gain = gain;
                weakest = std::move(without);
            }
        }
        // With a likelihood ratio of 1000 the least gain is about 6.9, so a column gaining 5 is
        // dropped and one gaining 8 stays. If every column was skipped as a sole carrier, the gain
        // is still infinite and the fit is returned.
        if (weakest_gain >= least_gain) return fit;
        fit = std::move(weakest);
    }
}

CandidateSupport support_of(const MismatchTable& table, const std::vector<double>& shares,
                            double error) {
    const RelativeLikelihoods w(table, error);
    const std::vector<std::size_t> active = columns_with_share(shares);
    std::vector<double> weighted(active.size());
    CandidateSupport out{std::vector<double>(shares.size(), 0.0),
                         std::vector<std::uint64_t>(shares.size(), 0)};
    expectation(table, w, shares, active, weighted, &out.fragments);
    for (std::size_t r = 0; r < table.rows(); ++r) {
        const std::uint16_t* row = table.row(r);
        std::size_t agreeing = 0, last = 0;
        for (const std::size_t c : active)
            if (row[c] == 0) {
                ++agreeing;
                last = c;
            }
        // Active cells 0, 2, 1 credit the first column with the whole group; 0, 0, 1 credit none,
        // and neither does a row without a zero. When one column alone has a share, every group it
        // agrees with counts.
        if (agreeing == 1) out.telling[last] += table.count(r);
    }
    return out;
}

}  // namespace genestitch
