// The verdict on an allele from the reads at its place: the cases that set the model, the
// bound's correction, the strand-bias mark, and sequencing errors at depth.
#include "sample/allele_verdict.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "method/parameters.hpp"
#include "sample/error_chance.hpp"

namespace genestitch {
namespace {

// Reads of one allele at a place, their qualities spread evenly from `lowest` to `highest`, the
// first `reverse` of them on the reverse strand.
struct Reads {
    std::uint32_t count = 0;
    std::uint8_t lowest = 30, highest = 30;
    std::uint32_t reverse = 0;
};

// A place's evidence as the pileup would hand it: the bases below kMinBaseQuality left out.
struct Place {
    std::vector<ChanceGroup> groups;
    AlleleEvidence evidence;

    Place(const ChangeParts& parts, const Reads& allele, const Reads& reference,
          std::uint64_t tests) {
        std::map<std::uint8_t, std::uint32_t> by_quality;
        const auto count = [&](const Reads& reads, StrandReads& strands) {
            for (std::uint32_t i = 0; i < reads.count; ++i) {
                const auto quality = static_cast<std::uint8_t>(
                    reads.count == 1
                        ? reads.lowest
                        : reads.lowest + (reads.highest - reads.lowest) * i / (reads.count - 1));
                if (!is_counted_base(quality)) continue;
                ++by_quality[quality];
                ++(i < reads.reverse ? strands.reverse : strands.forward);
            }
        };
        count(allele, evidence.allele);
        count(reference, evidence.reference);
        std::vector<QualityCount> histogram;
        for (const auto& [quality, reads] : by_quality) histogram.push_back({quality, reads});
        groups = error_chance_groups(parts, histogram);
        evidence.place = groups;
        evidence.tests = tests;
    }
};

const ChangeParts kSubstitution{1, 0, 1};

// The 36 bases [20, 56) of a gene replaced by their complements.
ChangeParts replacement_of_36() {
    std::mt19937_64 rng(36);
    std::string gene(80, 'A');
    for (char& base : gene) base = "ACGT"[rng() % 4];
    std::string bases = gene.substr(20, 36);
    for (char& base : bases) base = "TGCA"[std::string_view("ACGT").find(base)];
    return parts_of({ChangeKind::complex, 20, 56, bases}, gene);
}

TEST(AlleleVerdict, Cases) {
    // A 3-kb gene's three substitutions per base.
    constexpr std::uint64_t kTests = 9'000;
    const struct {
        const char* what;
        ChangeParts parts;
        Reads allele, reference;
        bool real;
    } cases[] = {
        {"a 36-nt replacement in 3 of 58 reads",
         replacement_of_36(),
         {3, 30, 36, 1},
         {55, 30, 38, 27},
         true},
        // Left out below kMinBaseQuality: kept, the seven bad bases together would pass for
        // real (p 3e-7 against Q7-Q16's own chances).
        {"G>C in 7 of 157 reads, all Q7-Q16, the 150 others Q38",
         kSubstitution,
         {7, 7, 16, 3},
         {150, 38, 38, 75},
         false},
        {"10 % at 150-fold", kSubstitution, {15, 30, 30, 7}, {135, 30, 30, 67}, true},
        {"0.5 % at Q30 at 3,000-fold: what errors give",
         kSubstitution,
         {15, 30, 30, 7},
         {2985, 30, 30, 1492},
         false},
        {"1 % at Q30 at 3,000-fold", kSubstitution, {30, 30, 30, 15}, {2970, 30, 30, 1485}, true},
        {"2 of 20 reads: too few at any share",
         kSubstitution,
         {2, 38, 38, 1},
         {18, 38, 38, 9},
         false},
        {"no reads", kSubstitution, {}, {150, 30, 30, 75}, false},
        {"every read, no reference", kSubstitution, {100, 25, 38, 50}, {}, true},
        {"a deletion in 1 % of 3,000 reads outside runs",
         {0, 1, 1},
         {30, 30, 30, 15},
         {2970, 30, 30, 1485},
         true},
        {"the same deletion in a run of 10, where slips are common",
         {0, 1, 10},
         {30, 30, 30, 15},
         {2970, 30, 30, 1485},
         false},
        {"a deletion in a run of 10 in 3 % of 3,000 reads",
         {0, 1, 10},
         {90, 30, 30, 45},
         {2910, 30, 30, 1455},
         true},
    };
    for (const auto& c : cases) {
        const Place place(c.parts, c.allele, c.reference, kTests);
        const AlleleVerdict verdict = verdict_of(place.evidence);
        EXPECT_EQ(verdict.real, c.real) << c.what << ": p " << verdict.error_tail.p;
        EXPECT_EQ(verdict.real, verdict.error_tail.p < verdict.bound) << c.what;
        EXPECT_DOUBLE_EQ(verdict.bound, kAlleleAlpha / kTests) << c.what;
        EXPECT_FALSE(verdict.strand_bias) << c.what;
    }
}

TEST(AlleleVerdict, PIsExactWhereTheVcfShowsIt) {
    const Place shallow(kSubstitution, {15, 30, 30, 7}, {135, 30, 30, 67}, 1);
    EXPECT_EQ(verdict_of(shallow.evidence).error_tail.side, TailSide::exact);
    const Place deep(kSubstitution, {1500, 30, 30, 750}, {1500, 30, 30, 750}, 1);
    const Tail tail = verdict_of(deep.evidence).error_tail;
    EXPECT_EQ(tail.side, TailSide::at_most);
    EXPECT_LT(tail.p, lowest_told_p());
    EXPECT_NEAR(-10 * std::log10(lowest_told_p()), kHighestQuality, 1e-9);
}

TEST(AlleleVerdict, BoundCorrectedForTheTests) {
    EXPECT_DOUBLE_EQ(corrected_bound(1), kAlleleAlpha);
    EXPECT_DOUBLE_EQ(corrected_bound(0), kAlleleAlpha);
    EXPECT_DOUBLE_EQ(corrected_bound(20'000), kAlleleAlpha / 20'000);
    // The same reads are real in a small family of tests and not in a large one.
    const Reads allele{5, 30, 30, 2}, reference{395, 30, 30, 200};
    EXPECT_TRUE(verdict_of(Place(kSubstitution, allele, reference, 10).evidence).real);
    EXPECT_FALSE(verdict_of(Place(kSubstitution, allele, reference, 100'000).evidence).real);
}

TEST(AlleleVerdict, StrandBiasIsMarked) {
    const struct {
        const char* what;
        StrandReads allele, reference;
        bool marked;
    } cases[] = {
        {"11 reads on one strand, the reference balanced", {11, 0}, {500, 500}, true},
        {"10 reads on one strand", {10, 0}, {500, 500}, false},
        {"4 reads on the reference's rare strand: too few to say", {0, 4}, {1000, 50}, false},
        {"a mild skew at depth", {825, 675}, {750, 750}, false},
        {"a skew at depth", {900, 600}, {750, 750}, true},
        {"a balanced allele against a skewed reference", {20, 20}, {900, 100}, true},
        {"no reads", {0, 0}, {500, 500}, false},
    };
    for (const auto& c : cases) {
        const double p = strand_bias_p(c.allele, c.reference);
        EXPECT_EQ(is_strand_biased(c.allele, p), c.marked) << c.what << ": p " << p;
    }
    // The verdict carries the mark beside it, real or not.
    Place place(kSubstitution, {40, 30, 30, 0}, {960, 30, 30, 480}, 9'000);
    const AlleleVerdict verdict = verdict_of(place.evidence);
    EXPECT_TRUE(verdict.real);
    EXPECT_TRUE(verdict.strand_bias);
    EXPECT_LT(verdict.strand_bias_p, kStrandBiasP);
}

// Reads at 3,000-fold, every base read wrong 0.5 % of the time as one of the other three, all
// called Q30: no allele of a thousand places comes out real, though errors reach a dozen reads
// and more; trusted to Q30's 0.1 %, they would.
TEST(AlleleVerdict, ErrorsAtDepthAreNotReal) {
    constexpr std::uint32_t kDepth = 3'000, kPlaces = 1'000;
    std::mt19937_64 rng(5);
    const std::uint64_t wrong = static_cast<std::uint64_t>(0.005 * 0x1p64);
    int real = 0, real_at_phred = 0;
    std::uint32_t most = 0;
    for (std::uint32_t place = 0; place < kPlaces; ++place) {
        std::uint32_t alleles[3] = {};
        for (std::uint32_t read = 0; read < kDepth; ++read)
            if (rng() < wrong) ++alleles[rng() % 3];
        for (const std::uint32_t reads : alleles) {
            most = std::max(most, reads);
            const StrandReads allele{reads - reads / 2, reads / 2};
            const StrandReads reference{(kDepth - reads) / 2,
                                        kDepth - reads - (kDepth - reads) / 2};
            const ChanceGroup taken{change_error_chance(kSubstitution, 30), kDepth};
            const ChanceGroup phred{phred_error_chance(30) / 3, kDepth};
            real += verdict_of({allele, reference, {&taken, 1}, 3 * kPlaces}).real;
            real_at_phred += verdict_of({allele, reference, {&phred, 1}, 3 * kPlaces}).real;
        }
    }
    EXPECT_EQ(real, 0);
    EXPECT_GE(most, 12u);
    EXPECT_GT(real_at_phred, 100);
}

}  // namespace
}  // namespace genestitch
