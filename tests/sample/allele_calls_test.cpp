// The verdicts on a gene's alleles from its pileup: what reaches the floor, and which alleles the
// reads' base qualities and numbers make real.
#include "sample/allele_calls.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/cigar.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// A gene of random bases, and reads of 60 bases at every place, each a copy of the gene or of a
// changed one.
struct Sample {
    std::string gene;
    std::vector<std::string> sequences;
    std::vector<std::vector<std::uint8_t>> qualities;
    std::vector<std::vector<CigarUnit>> cigars;
    std::vector<std::uint32_t> starts;
    std::vector<bool> reverse;

    explicit Sample(std::size_t length) {
        std::mt19937 random(5);
        for (std::size_t i = 0; i < length; ++i) gene += "ACGT"[random() % 4];
    }
    // `reads` reads over `at`, the base there read as `base` at `quality`.
    void add(std::uint32_t at, char base, std::uint8_t quality, int reads) {
        for (int i = 0; i < reads; ++i) {
            const std::uint32_t start = at - 10 - static_cast<std::uint32_t>(i % 40);
            std::string read = gene.substr(start, 60);
            read[at - start] = base;
            std::vector<std::uint8_t> q(60, 36);
            q[at - start] = quality;
            sequences.push_back(read);
            qualities.push_back(q);
            cigars.push_back({M(60)});
            starts.push_back(start);
            reverse.push_back(i % 2 == 1);
        }
    }
    GenePileup pileup() const {
        PileupBuilder builder({gene});
        for (std::size_t i = 0; i < sequences.size(); ++i) {
            PlacedRead read;
            read.start = starts[i];
            read.sequence = sequences[i];
            read.qualities = qualities[i];
            read.cigar = cigars[i];
            read.fragment = static_cast<std::uint32_t>(i);
            read.reverse = reverse[i];
            builder.add(read);
        }
        return builder.finish()[0];
    }
};

char other_than(char base) {
    return base == 'A' ? 'C' : 'A';
}

TEST(AlleleCalls, RealAllelesFromQualitiesAndNumbers) {
    Sample sample(400);
    const std::string& g = sample.gene;
    // At 100: wild type 135 reads, a change in 15 (10 %), well read.
    sample.add(100, g[100], 36, 135);
    sample.add(100, other_than(g[100]), 36, 15);
    // At 200: 148 wild type, two reads with an error at Q36: over the floor, not real.
    sample.add(200, g[200], 36, 148);
    sample.add(200, other_than(g[200]), 36, 2);
    // At 300: 140 wild type, ten reads showing another base at Q12: not counted, not real.
    sample.add(300, g[300], 36, 140);
    sample.add(300, other_than(g[300]), 12, 10);
    const std::vector<AlleleCall> calls = allele_calls(sample.pileup(), g);
    struct Expected {
        std::uint32_t at;
        bool real;
        std::uint32_t reads;
    };
    const Expected expected[] = {{100, true, 15}, {200, false, 2}, {300, false, 10}};
    ASSERT_EQ(calls.size(), std::size(expected));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(expected[i].at);
        EXPECT_EQ(calls[i].change.start, expected[i].at);
        EXPECT_EQ(calls[i].change.kind, ChangeKind::substitution);
        EXPECT_EQ(calls[i].verdict.real, expected[i].real);
        EXPECT_EQ(calls[i].counts.reads, expected[i].reads);
        EXPECT_NEAR(calls[i].share, expected[i].reads / 150.0, 1e-9);
    }
    // Both strands carry the real one: no mark.
    EXPECT_FALSE(calls[0].verdict.strand_bias);
    EXPECT_EQ(calls[2].counts.counted_forward + calls[2].counts.counted_reverse, 0u);
}

TEST(AlleleCalls, OneReadIsBelowTheFloor) {
    Sample sample(200);
    sample.add(100, sample.gene[100], 36, 20);
    sample.add(100, other_than(sample.gene[100]), 36, 1);
    EXPECT_TRUE(allele_calls(sample.pileup(), sample.gene).empty());
}

// Copies of one read share its errors: an allele whose reads all lie at one start and end, where
// the reads at its place are spread, is no evidence; where every read shares its place (an
// amplicon), one place says nothing.
TEST(AlleleCalls, CopiesOfOneReadAreNoEvidence) {
    const struct {
        const char* what;
        bool copies_at_one_place;
        bool amplicon;
        bool real;
    } cases[] = {
        {"two reads at two places", false, false, true},
        {"two copies at one place, the others spread", true, false, false},
        {"every read at one place", true, true, true},
    };
    for (const auto& c : cases) {
        std::mt19937 random(9);
        std::string gene;
        for (int i = 0; i < 400; ++i) gene += "ACGT"[random() % 4];
        std::string changed = gene;
        changed.replace(200, 3, changed[200] == 'A' ? "CGT" : "AGT");
        PileupBuilder builder({gene});
        std::vector<std::string> texts;
        texts.reserve(64);
        const std::vector<std::uint8_t> qualities(100, 30);
        const std::vector<CigarUnit> cigar{M(100)};
        const auto add = [&](const std::string& from, std::uint32_t start) {
            texts.push_back(from.substr(start, 100));
            PlacedRead read;
            read.start = start;
            read.sequence = texts.back();
            read.qualities = qualities;
            read.cigar = cigar;
            read.fragment = static_cast<std::uint32_t>(texts.size());
            builder.add(read);
        };
        for (std::uint32_t i = 0; i < 40; ++i) add(gene, c.amplicon ? 150 : 120 + i);
        add(changed, c.amplicon ? 150 : 140);
        add(changed, c.copies_at_one_place ? (c.amplicon ? 150 : 140) : 145);
        const GenePileup pileup = builder.finish()[0];
        GeneAlleles alleles{"s", "g", gene, allele_calls(pileup, gene), &pileup, &builder, 0};
        refuse_copies_of_one_read(alleles);
        const auto call =
            std::find_if(alleles.calls.begin(), alleles.calls.end(),
                         [](const AlleleCall& a) { return a.change.kind == ChangeKind::complex; });
        ASSERT_NE(call, alleles.calls.end()) << c.what;
        EXPECT_EQ(call->verdict.real, c.real) << c.what;
        EXPECT_EQ(call->verdict.copies_of_one_read, !c.real) << c.what;
    }
}

}  // namespace
}  // namespace genestitch
