// A read placed on its gene: ReadAligner against a plain full dynamic-programming twin with the
// same scoring and end rules on random reads, and a table of cases a mapper is known to place.
#include "sample/read_alignment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace genestitch {
namespace {

// ---- The twin: every cell of the read x gene matrix, scores doubled with the bonus doubled less
// one (so that keeping and clipping an end never tie), as the model says.

constexpr int kBonus = 2 * kEndBonus - 1;

int base_score(char read, char gene) {
    if (read == 'N' || gene == 'N') return -2 * kUnknownBasePenalty;
    return read == gene ? 2 * kMatchScore : -2 * kMismatchPenalty;
}
int gap_score(int length) {
    return -2 * (kGapOpen + kGapExtend * length);
}

struct Alignment {
    int score = 0;  // doubled, bonuses included
    std::uint32_t start = 0;
    std::string ops;  // one letter a base: M, I, D, S
};

Alignment twin_align(const std::string& gene, const std::string& read) {
    const int n = int(read.size()), m = int(gene.size());
    constexpr int kNone = -1'000'000;
    // H ends in a pair, E in an insertion (a read base), F in a deletion (a gene base).
    std::vector<std::vector<int>> H(n + 1, std::vector<int>(m + 1, kNone)), E = H, F = H;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) {
            const int fresh = i == 1 ? kBonus : 0;  // an alignment may start at any pair
            H[i][j] = base_score(read[i - 1], gene[j - 1]) +
                      std::max({fresh, H[i - 1][j - 1], E[i - 1][j - 1], F[i - 1][j - 1]});
            // A gap opens after a pair or after a gap in the other sequence.
            E[i][j] = std::max(std::max(H[i - 1][j], F[i - 1][j]) + gap_score(1),
                               E[i - 1][j] - 2 * kGapExtend);
            F[i][j] = std::max(std::max(H[i][j - 1], E[i][j - 1]) + gap_score(1),
                               F[i][j - 1] - 2 * kGapExtend);
        }
    Alignment best;
    int end_i = 0, end_j = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) {
            const int score = H[i][j] + (i == n ? kBonus : 0);
            if (score > best.score) best.score = score, end_i = i, end_j = j;
        }
    // Back from the end: in a pair, in an insertion, in a deletion.
    std::string ops(std::size_t(n - end_i), 'S');
    int i = end_i, j = end_j, state = 0;
    while (true) {
        if (state == 0) {
            ops += 'M';
            const int before = H[i][j] - base_score(read[i - 1], gene[j - 1]);
            --i, --j;
            if (before == (i == 0 ? kBonus : 0)) break;
            if (i > 0 && j > 0 && before == H[i][j])
                state = 0;
            else if (i > 0 && j > 0 && before == E[i][j])
                state = 1;
            else
                state = 2;
        } else if (state == 1) {
            ops += 'I';
            const int e = E[i][j];
            state = e == H[i - 1][j] + gap_score(1) ? 0 : e == F[i - 1][j] + gap_score(1) ? 2 : 1;
            --i;
        } else {
            ops += 'D';
            const int f = F[i][j];
            state = f == H[i][j - 1] + gap_score(1) ? 0 : f == E[i][j - 1] + gap_score(1) ? 1 : 2;
            --j;
        }
    }
    ops.append(std::size_t(i), 'S');
    best.start = std::uint32_t(j);
    best.ops.assign(ops.rbegin(), ops.rend());
    return best;
}

// One letter a base, from the placement.
std::string ops_of(const ReadPlacement& p) {
    std::string ops;
    for (CigarUnit unit : p.cigar) ops.append(length_of(unit), "MID?S"[unsigned(op_of(unit))]);
    return ops;
}

std::string cigar_text(const std::string& ops) {
    std::string text;
    for (std::size_t i = 0; i < ops.size();) {
        std::size_t j = i;
        while (j < ops.size() && ops[j] == ops[i]) ++j;
        text += std::to_string(j - i) + ops[i];
        i = j;
    }
    return text;
}

int twin_score(const std::string& gene, const std::string& read, const std::string& ops,
               std::uint32_t start) {
    int score = 0;
    std::size_t r = 0, g = start;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const char op = ops[k];
        if (op == 'M') score += base_score(read[r++], gene[g++]);
        if (op == 'I' || op == 'D') {
            score -= 2 * kGapExtend;
            if (k == 0 || ops[k - 1] != op) score -= 2 * kGapOpen;
            (op == 'I' ? r : g) += 1;
        }
        if (op == 'S') ++r;
    }
    if (!ops.empty() && ops.front() != 'S') score += kBonus;
    if (!ops.empty() && ops.back() != 'S') score += kBonus;
    return score;
}

// Each gap moved left one base at a time while the base before it is a pair and equals the gap's
// last base.
std::string left_normalised(const std::string& gene, const std::string& read, std::string ops,
                            std::uint32_t start) {
    for (bool moved = true; moved;) {
        moved = false;
        std::size_t r = 0, g = start;
        for (std::size_t k = 0; k + 1 < ops.size(); ++k) {
            const char op = ops[k + 1];
            if (ops[k] == 'M' && (op == 'I' || op == 'D') && k > 0 && ops[k - 1] == 'M') {
                std::size_t len = 1;
                while (ops[k + 1 + len] == op) ++len;
                const bool same = op == 'D' ? gene[g] == gene[g + len] : read[r] == read[r + len];
                if (same && ops[k + 1 + len] == 'M') {
                    ops[k] = op, ops[k + len] = 'M';
                    moved = true;
                    break;
                }
            }
            r += ops[k] != 'D';
            g += ops[k] == 'M' || ops[k] == 'D';
        }
    }
    return ops;
}

// Seeds as the program finds them: the gene's 18-nt slices at 0, 18, 36, ... where the read holds
// them.
std::vector<Seed> seeds_of(const std::string& gene, const std::string& read) {
    std::vector<Seed> seeds;
    constexpr std::uint32_t k = 18;
    for (std::uint32_t g = 0; g + k <= gene.size(); g += k)
        for (std::uint32_t r = 0; r + k <= read.size(); ++r)
            if (read.compare(r, k, gene, g, k) == 0) seeds.push_back({r, g, k});
    return seeds;
}

std::string random_bases(std::mt19937& rng, std::size_t n) {
    std::string s(n, 'A');
    for (char& c : s) c = "ACGT"[rng() % 4];
    return s;
}

// A read drawn from the gene with the errors and changes reads carry: substitutions, an N now
// and then, short and long indels, and parts beyond the gene's ends.
std::string random_read(std::mt19937& rng, const std::string& gene) {
    const std::size_t length = 40 + rng() % 130;
    const int place = int(rng() % 6);  // 0: from the gene's start, 1: to its end
    const std::size_t start = place == 0   ? 0
                              : place == 1 ? gene.size() - std::min(length, gene.size())
                                           : rng() % (gene.size() - 30);
    std::string read = gene.substr(start, length);
    for (int changes = int(rng() % 3); changes > 0 && read.size() > 1; --changes) {
        const std::size_t at = rng() % read.size();
        const std::size_t size = rng() % 4 == 0 ? 10 + rng() % 31 : 1 + rng() % 2;
        if (rng() % 2)
            read.insert(at, random_bases(rng, size));
        else
            read.erase(at, std::min(size, read.size() - at));
    }
    for (char& c : read) {
        if (rng() % 40 == 0) c = "ACGT"[rng() % 4];
        if (rng() % 300 == 0) c = 'N';
    }
    if (place == 0) read = random_bases(rng, rng() % 25) + read;
    if (place == 1) read += random_bases(rng, rng() % 25);
    return read;
}

std::size_t leading(const std::string& ops, char op) {
    return std::min(ops.find_first_not_of(op), ops.size());
}

// Equal scores always, equal placements after left-normalisation, but for the rare co-optimal
// pair that normalisation cannot make one: two gaps trading bases across the pairs between them.
TEST(ReadAlignment, ScoresAndPlacesAsThePlainTwinOnRandomReads) {
    std::mt19937 rng(20260105);
    ReadAligner aligner;
    ReadPlacement placement;
    int aligned = 0, traded = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string gene = random_bases(rng, 120 + rng() % 400);
        const std::string read = random_read(rng, gene);
        const std::vector<Seed> seeds = seeds_of(gene, read);
        if (seeds.empty()) continue;
        const Alignment twin = twin_align(gene, read);
        ASSERT_TRUE(aligner.align(gene, read, seeds, placement)) << read;
        ++aligned;
        const std::string ops = ops_of(placement);
        const std::string expected = left_normalised(gene, read, twin.ops, twin.start);
        SCOPED_TRACE("gene " + gene + "\nread " + read + "\nours " + cigar_text(ops) + " at " +
                     std::to_string(placement.gene_start) + "\ntwin " + cigar_text(expected) +
                     " at " + std::to_string(twin.start));
        ASSERT_EQ(twin_score(gene, read, ops, placement.gene_start), twin.score);
        const int bonuses = (ops.front() != 'S') + (ops.back() != 'S');
        ASSERT_EQ(2 * placement.score + bonuses * kBonus, twin.score);
        ASSERT_EQ(placement.gene_start, twin.start);
        if (ops != expected) {
            ASSERT_EQ(leading(ops, 'S'), leading(expected, 'S'));
            ASSERT_EQ(std::count(ops.begin(), ops.end(), 'S'),
                      std::count(expected.begin(), expected.end(), 'S'));
            ASSERT_GE(
                std::count(ops.begin(), ops.end(), 'I') + std::count(ops.begin(), ops.end(), 'D'),
                2);
            ++traded;
        }
    }
    EXPECT_GT(aligned, 2500);
    EXPECT_LE(traded * 1000, aligned);
}

// ---- Cases with a known placement.

struct Case {
    const char* name;
    std::string read;
    std::uint32_t start;
    const char* cigar;
    std::uint32_t edit_distance;
};

// A gene with a homopolymer (AAAAA at 100) and a dinucleotide repeat (CACACA at 200).
std::string case_gene() {
    std::mt19937 rng(7);
    std::string gene = random_bases(rng, 400);
    gene.replace(99, 7, "GAAAAAC");
    gene.replace(199, 8, "GCACACAT");
    return gene;
}
const std::string kGene = case_gene();

std::string substituted(std::string s, std::size_t at) {
    s[at] = s[at] == 'A' ? 'C' : 'A';
    return s;
}
std::string complement_of(std::string s) {
    for (char& c : s) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
    return s;
}

const Case kCases[] = {
    {"inside", kGene.substr(150, 120), 150, "120M", 0},
    {"substitution", substituted(kGene.substr(150, 120), 60), 150, "120M", 1},
    // A mismatch at the read's last base stays: keeping it earns the end bonus.
    {"last_base_mismatch", substituted(kGene.substr(150, 120), 119), 150, "120M", 1},
    // Two mismatches among the last three bases cost more than the bonus: clipped.
    {"weak_end", substituted(substituted(kGene.substr(150, 120), 119), 117), 150, "117M3S", 0},
    // Gaps in runs go to the run's first base.
    {"homopolymer_deletion", kGene.substr(50, 51) + kGene.substr(102, 80), 50, "50M1D81M", 1},
    {"homopolymer_insertion", kGene.substr(50, 52) + "A" + kGene.substr(102, 80), 50, "50M1I82M",
     1},
    {"repeat_deletion", kGene.substr(150, 51) + kGene.substr(203, 80), 150, "50M2D81M", 2},
    {"repeat_insertion", kGene.substr(150, 53) + "AC" + kGene.substr(203, 80), 150, "50M2I83M", 2},
    {"long_deletion", kGene.substr(100, 70) + kGene.substr(210, 70), 100, "70M40D70M", 40},
    {"long_insertion",
     kGene.substr(100, 70) + complement_of(kGene.substr(170, 30)) + kGene.substr(170, 70), 100,
     "70M30I70M", 30},
    {"start_overhang", "GATTACAGATTACA" + kGene.substr(0, 90), 0, "14S90M", 0},
    {"end_overhang", kGene.substr(310, 90) + "GATTACAGAT", 310, "90M10S", 0},
};

class KnownPlacement : public testing::TestWithParam<Case> {};

TEST_P(KnownPlacement, MatchesTheMapper) {
    const Case& c = GetParam();
    ReadAligner aligner;
    ReadPlacement placement;
    ASSERT_TRUE(aligner.align(kGene, c.read, seeds_of(kGene, c.read), placement));
    EXPECT_EQ(cigar_text(ops_of(placement)), c.cigar);
    EXPECT_EQ(placement.gene_start, c.start);
    EXPECT_EQ(placement.edit_distance, c.edit_distance);
}

INSTANTIATE_TEST_SUITE_P(ReadAlignment, KnownPlacement, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 36-nt stretch replaced: with flanks long enough both stay whole, and the stretch between them
// is aligned across gene[150, 186) (as gaps and what pairs there are: 36 mismatches would cost
// more); with a short flank, that flank is clipped.
TEST(ReadAlignment, ReplacedStretch) {
    ReadAligner aligner;
    ReadPlacement placement;
    const std::string replacement = complement_of(kGene.substr(150, 36));
    const std::string long_flanks = kGene.substr(50, 100) + replacement + kGene.substr(186, 100);
    ASSERT_TRUE(aligner.align(kGene, long_flanks, seeds_of(kGene, long_flanks), placement));
    const std::string ops = ops_of(placement);
    SCOPED_TRACE(cigar_text(ops));
    EXPECT_EQ(placement.gene_start, 50u);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 'M') + std::count(ops.begin(), ops.end(), 'D'),
              236);
    EXPECT_EQ(ops.find('S'), std::string::npos);
    EXPECT_EQ(ops.substr(0, 100), std::string(100, 'M'));
    EXPECT_EQ(ops.substr(ops.size() - 100), std::string(100, 'M'));

    const std::string short_flank = kGene.substr(50, 100) + replacement + kGene.substr(186, 40);
    ASSERT_TRUE(aligner.align(kGene, short_flank, seeds_of(kGene, short_flank), placement));
    EXPECT_EQ(cigar_text(ops_of(placement)), "100M76S");
}

TEST(ReadAlignment, NoSeedsNoPlacement) {
    ReadAligner aligner;
    ReadPlacement placement;
    EXPECT_FALSE(aligner.align(kGene, kGene.substr(10, 50), {}, placement));
}

}  // namespace
}  // namespace genestitch
