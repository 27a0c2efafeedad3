// A sample's fragments as the phasing takes them, from the pileup's own reads: what each fragment
// shows at the real alleles' places, mates once, and the molecules that gives.
#include "phasing/sample_fragments.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "method/parameters.hpp"
#include "phasing/gene_phasing.hpp"
#include "support/cigar.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Molecules of a random gene, each with its substitutions; a read of 60 bases drawn from each
// copy over bases 250-359, with a mate `mate_offset` bases on where `paired`.
struct Mixture {
    std::string gene;
    std::vector<std::string> texts;
    std::vector<std::vector<std::uint8_t>> qualities;
    std::vector<std::vector<CigarUnit>> cigars;
    PileupBuilder builder{{}};
    GenePileup pileup;
    GeneAlleles alleles;

    Mixture(const std::vector<std::pair<std::vector<std::uint32_t>, int>>& molecules, bool paired,
            std::uint32_t mate_offset = 200)
        : builder({}) {
        std::mt19937 random(3);
        for (int i = 0; i < 600; ++i) gene += "ACGT"[random() % 4];
        builder = PileupBuilder({gene});
        std::uint32_t fragment = 0;
        for (const auto& [changes, copies] : molecules) {
            std::string molecule = gene;
            for (const std::uint32_t at : changes) molecule[at] = molecule[at] == 'A' ? 'C' : 'A';
            for (int copy = 0; copy < copies; ++copy, ++fragment) {
                // Reads over the places 300-320, their mates over 500-520.
                const std::uint32_t start = 250 + random() % 50;
                add(molecule, start, fragment, false);
                if (paired) add(molecule, start + mate_offset, fragment, true);
            }
        }
        pileup = builder.finish()[0];
        alleles = {"s", "g", gene, allele_calls(pileup, gene), &pileup, &builder, 0};
    }
    void add(const std::string& molecule, std::uint32_t start, std::uint32_t fragment,
             bool reverse) {
        texts.push_back(molecule.substr(start, 60));
        qualities.emplace_back(60, 36);
        cigars.push_back({M(60)});
        PlacedRead read;
        read.start = start;
        read.sequence = texts.back();
        read.qualities = qualities.back();
        read.cigar = cigars.back();
        read.fragment = fragment;
        read.reverse = reverse;
        builder.add(read);
    }
    Mixture(const Mixture&) = delete;
};

// The molecules' changes as gene places, by share.
std::vector<std::pair<std::vector<std::uint32_t>, double>> molecules_of(const Mixture& m) {
    const GenePhasing phasing = phase_gene(sample_fragments(m.alleles));
    EXPECT_EQ(phasing.status, PhaseStatus::resolved);
    std::vector<std::pair<std::vector<std::uint32_t>, double>> out;
    for (const PhasedMolecule& molecule : phasing.molecules) {
        std::vector<std::uint32_t> places;
        for (const std::uint32_t c : molecule.changes)
            places.push_back(m.alleles.calls[c].change.start);
        out.emplace_back(places, molecule.share);
    }
    return out;
}

TEST(SampleFragments, WhatFragmentsShowAtTheRealPlaces) {
    // Texts kept alive for the builder's views: reserve what the mixtures add.
    const struct {
        const char* what;
        std::vector<std::pair<std::vector<std::uint32_t>, int>> molecules;
        bool paired;
        std::vector<std::pair<std::vector<std::uint32_t>, double>> expected;
    } cases[] = {
        {"together in a read",
         {{{}, 300}, {{300, 320}, 300}},
         false,
         {{{}, 0.5}, {{300, 320}, 0.5}}},
        {"apart in a read",
         {{{}, 200}, {{300}, 200}, {{320}, 200}},
         false,
         {{{}, 1 / 3.0}, {{300}, 1 / 3.0}, {{320}, 1 / 3.0}}},
        {"farther apart than a read, within a fragment",
         {{{}, 300}, {{300, 510}, 300}},
         true,
         {{{}, 0.5}, {{300, 510}, 0.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mixture mixture(c.molecules, c.paired);
        const auto found = molecules_of(mixture);
        ASSERT_EQ(found.size(), c.expected.size());
        for (const auto& [places, share] : c.expected) {
            const auto at = std::find_if(found.begin(), found.end(),
                                         [&](const auto& f) { return f.first == places; });
            ASSERT_NE(at, found.end()) << places.size();
            EXPECT_NEAR(at->second, share, 0.06);
        }
    }
}

// Mates count once: a fragment both of whose reads show a place is one observation.
TEST(SampleFragments, MatesAreOneFragment) {
    // Mates 5 bases apart: both reads of most fragments span base 300.
    Mixture mixture({{{}, 100}, {{300}, 100}}, true, 5);
    const GeneFragments fragments = sample_fragments(mixture.alleles);
    ASSERT_EQ(fragments.changes.size(), 1u);
    std::uint32_t observed = 0;
    for (const FragmentGroup& g : fragments.fragments) observed += g.count;
    // One observation per fragment with a read over base 300 and its margins, however many of
    // its reads are: not the reads.
    std::set<std::uint32_t> showing;
    std::uint32_t reads = 0;
    for (const auto& read : mixture.builder.reads_of(0))
        if (read.start + kPlaceMarginBases <= 300 && 301 + kPlaceMarginBases <= read.end) {
            showing.insert(read.fragment);
            ++reads;
        }
    EXPECT_EQ(observed, showing.size());
    EXPECT_GT(reads, observed + 50);
}

// A changed start the placement clips: the reads' own bases before the junction tell which
// fragments carry it, and the molecules join it to a change further on. Reads that end too close
// to the junction, or read as both, say nothing.
TEST(SampleFragments, ChangedStartsFromTheReadsOwnBases) {
    std::mt19937 random(5);
    std::string gene;
    for (int i = 0; i < 300; ++i) gene += "ACGT"[random() % 4];
    const std::string start = "ATGCCCGGGTTTAAACCCGGGTTT";  // in place of gene bases [0, 20)
    std::string changed = start + gene.substr(20);
    changed[start.size() + 40] = changed[start.size() + 40] == 'A' ? 'C' : 'A';  // gene base 60
    PileupBuilder builder({gene});
    std::vector<std::string> texts;
    std::vector<std::vector<CigarUnit>> cigars;
    texts.reserve(1000);
    cigars.reserve(1000);
    const auto add = [&](std::string text, std::uint32_t gene_start, std::vector<CigarUnit> cigar,
                         std::uint32_t fragment) {
        texts.push_back(std::move(text));
        cigars.push_back(std::move(cigar));
        PlacedRead read;
        read.start = gene_start;
        read.sequence = texts.back();
        read.cigar = cigars.back();
        read.fragment = fragment;
        builder.add(read);
    };
    // Eight fragments of each: the phasing ties two places only where a molecule of 5 % could
    // not hide among the fragments that tie them.
    std::uint32_t fragment = 0;
    for (std::uint32_t read = 0; read < 320; ++read) {
        const std::uint32_t offset = read % 40;
        add(gene.substr(offset, 80), offset, {M(80)}, fragment++);  // the gene's own start
        // The changed start clipped up to gene base 20, the rest on the gene.
        const std::uint32_t clipped = offset < start.size() ? start.size() - offset : 0;
        add(changed.substr(offset, 80), offset < start.size() ? 20 : offset - 4,
            clipped ? std::vector{S(clipped), M(80 - clipped)} : std::vector{M(80)}, fragment++);
    }
    GenePileup pileup = builder.finish()[0];
    GeneAlleles alleles{"s", "g", gene, allele_calls(pileup, gene), &pileup, &builder, 0};
    alleles.changed_ends = {{ChangeKind::complex, 0, 20, start}};
    const GeneFragments fragments = sample_fragments(alleles);
    const std::uint32_t end_change = static_cast<std::uint32_t>(alleles.calls.size());
    std::uint32_t carrying = 0, wild = 0;
    for (const FragmentGroup& g : fragments.fragments)
        for (const Observation& o : g.observations)
            if (o.change == end_change) (o.carries ? carrying : wild) += g.count;
    // Of each kind, the reads that start 12 bases or more before the junction's eight checked
    // bases: the others end before them or read the bases both texts end with.
    EXPECT_GE(carrying, 8 * 20u);
    EXPECT_GE(wild, 8 * 10u);
    EXPECT_LE(carrying + wild, 8 * 80u);
    const GenePhasing phasing = phase_gene(fragments);
    ASSERT_EQ(phasing.status, PhaseStatus::resolved);
    ASSERT_EQ(phasing.molecules.size(), 2u);
    for (const PhasedMolecule& m : phasing.molecules) {
        EXPECT_NEAR(m.share, 0.5, 0.05);
        if (!m.changes.empty()) {  // the changed start in gene order, then base 60's
            EXPECT_EQ(m.changes, (std::vector<std::uint32_t>{end_change, 0}));
        }
    }
}

}  // namespace
}  // namespace genestitch
