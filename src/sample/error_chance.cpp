/*
 * Works out how likely one read is to show a given change by error. A change is first split into
 * substituted bases and at most one indel with its homopolymer run; the chances of these parts are
 * then multiplied for each base quality counted at the place. Only the substitutions depend on the
 * quality, the indel's chance on its run and length.
 */
#include "sample/error_chance.hpp"

#include <algorithm>
#include <cmath>

#include "method/parameters.hpp"

namespace genestitch {

double phred_error_chance(double quality) {
    return quality <= 0 ? 1 : std::pow(10.0, -quality / 10);
}

double base_error_chance(double quality) {
    return std::max(phred_error_chance(quality), kLeastBaseErrorChance);
}

bool is_counted_base(double quality) {
    return quality >= kMinBaseQuality;
}

double indel_error_chance(std::uint32_t run, std::uint32_t length) {
    // A run or a length of 1 gives an exponent of 0, so neither changes the chance; 0 is taken as
    // 1. The cap holds for the run's growth alone, before longer indels are made rarer.
    const double grown =
        kIndelErrorOutsideRuns * std::pow(kIndelErrorGrowthPerRunBase, std::max(run, 1u) - 1.0);
    return std::min(grown, kMostIndelErrorChance) *
           std::pow(kIndelErrorPerFurtherBase, std::max(length, 1u) - 1.0);
}

namespace {

// The gene's bases equal to `base` in a row leftwards from before `left_end` and rightwards from
// `right_start`.
std::uint32_t equal_bases_around(std::string_view gene, std::uint32_t left_end,
                                 std::uint32_t right_start, char base) {
    std::uint32_t run = 0;
    for (std::uint32_t i = left_end; i > 0 && gene[i - 1] == base; --i) ++run;
    for (std::uint32_t i = right_start; i < gene.size() && gene[i] == base; ++i) ++run;
    return run;
}

}  // namespace

std::uint32_t homopolymer_run_of_deletion(std::string_view gene, std::uint32_t start) {
    if (start >= gene.size()) return 1;
    // Both walks meet at `start`, so its base is counted once, by the rightward one: in GAAAT with
    // start 2 the left walk finds one A and the right walk two, a run of 3.
    return std::max(equal_bases_around(gene, start, start, gene[start]), 1u);
}

std::uint32_t homopolymer_run_of_insertion(std::string_view gene, std::uint32_t start,
                                           char inserted) {
    // An insertion after the gene's last base has only the bases to its left to compare.
    start = std::min(start, static_cast<std::uint32_t>(gene.size()));
    return std::max(equal_bases_around(gene, start, start, inserted), 1u);
}

namespace {

// A complex change: the gene's bases read as others of another length, the difference one indel
// placed where the fewest bases either side differ.
ChangeParts parts_of_replacement(std::string_view gene, std::uint32_t start, std::string_view was,
                                 std::string_view read) {
    const std::size_t common = std::min(was.size(), read.size());
    const std::size_t gap = std::max(was.size(), read.size()) - common;
    // Differing bases when the ends are aligned: suffix[t] over the last t bases.
    std::vector<std::uint32_t> suffix(common + 1, 0);
    for (std::size_t t = 1; t <= common; ++t)
        suffix[t] = suffix[t - 1] + (was[was.size() - t] != read[read.size() - t]);
    // The search begins with the indel before all the common bases, then moves it right one base
    // at a time: `prefix` counts the differences left of it, `suffix` those right of it. For ACGT
    // read as AGT the start costs 1 (C against A), and the indel after the first base costs 0, so
    // best_at is 1.
    std::uint32_t prefix = 0, best = suffix[common];
    std::size_t best_at = 0;
    for (std::size_t i = 1; i <= common; ++i) {
        prefix += was[i - 1] != read[i - 1];
        // Only a strictly better place replaces the last, so among equal ones the leftmost is
        // kept.
        if (prefix + suffix[common - i] < best) {
            best = prefix + suffix[common - i];
            best_at = i;
        }
    }
    ChangeParts parts{best, static_cast<std::uint32_t>(gap), 1};
    const auto at = static_cast<std::uint32_t>(start + best_at);
    // With a gap the longer text has a base at best_at, since best_at is at most `common`;
    // read[best_at] is therefore in range for an insertion.
    if (gap > 0)
        parts.run = was.size() > read.size()
                        ? homopolymer_run_of_deletion(gene, at)
                        : homopolymer_run_of_insertion(gene, at, read[best_at]);
    return parts;
}

}  // namespace

ChangeParts parts_of(const Change& change, std::string_view gene) {
    const auto length = static_cast<std::uint32_t>(change.end - change.start);
    switch (change.kind) {
        case ChangeKind::substitution:
            return {1, 0, 1};
        case ChangeKind::deletion:
            return {0, length, homopolymer_run_of_deletion(gene, change.start)};
        case ChangeKind::insertion:
            return {0, static_cast<std::uint32_t>(change.bases.size()),
                    change.bases.empty()
                        ? 1
                        : homopolymer_run_of_insertion(gene, change.start, change.bases[0])};
        case ChangeKind::complex:
            break;
    }
    return parts_of_replacement(gene, change.start, gene.substr(change.start, length),
                                change.bases);
}

double change_error_chance(const ChangeParts& parts, double quality) {
    if (parts.substituted == 0 && parts.indel_bases == 0) return 1;
    const double substitutions =
        parts.substituted == 0 ? 1 : std::pow(base_error_chance(quality) / 3, parts.substituted);
    const double indel =
        parts.indel_bases == 0 ? 1 : indel_error_chance(parts.run, parts.indel_bases);
    return substitutions * indel;
}

std::vector<ChanceGroup> error_chance_groups(const ChangeParts& parts,
                                             std::span<const QualityCount> place) {
    std::vector<ChanceGroup> groups;
    groups.reserve(place.size());
    for (const QualityCount& at : place)
        if (at.reads > 0 && is_counted_base(at.quality))
            groups.push_back({change_error_chance(parts, at.quality), at.reads});
    return groups;
}

}  // namespace genestitch
