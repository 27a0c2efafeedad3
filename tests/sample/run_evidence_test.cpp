// A sample's evidence from reads to pileup: the pileup's depth and reference counts at every
// place are what htslib's own pileup of the written alignment file gives.
#include "sample/run_evidence.hpp"

#include <gtest/gtest.h>
#include <htslib/sam.h>

#include <random>

#include "reads/strand.hpp"
#include "support/htslib_files.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Runs made-up reads through RunEvidence and checks the counts it piles up on a gene. In the first
// test the evidence is written out as an alignment file, and pileup_of has htslib count that file
// again, with primary_reads feeding it records and HtslibPileup carrying depth and reference
// matches per gene position back for comparison. In both tests a file's reads are considered and
// finished before the evidence is finished, and the pileup is read only after that.
struct HtslibPileup {
    std::vector<int> depth, reference;
};

int primary_reads(void* data, bam1_t* b) {
    for (;;) {
        const int got = sam_read1(static_cast<samFile*>(data), nullptr, b);
        // Secondary records are passed over so that a read counts at its primary place; a negative
        // result, end of file or error, goes back unchanged and ends the pileup.
        if (got < 0 || (b->core.flag & BAM_FSECONDARY) == 0) return got;
    }
}

HtslibPileup pileup_of(const std::string& bam, const std::string& gene) {
    HtslibPileup out{std::vector<int>(gene.size()), std::vector<int>(gene.size())};
    samFile* file = sam_open(bam.c_str(), "r");
    EXPECT_NE(file, nullptr);
    if (!file) return out;
    sam_hdr_t* header = sam_hdr_read(file);
    bam_plp_t iterator = bam_plp_init(primary_reads, file);
    // The cap on reads held at one place becomes 1,048,576, far above the 400 reads made here, so
    // it cannot cut a depth short.
    bam_plp_set_maxcnt(iterator, 1 << 20);
    int tid = 0, pos = 0, n = 0;
    while (const bam_pileup1_t* reads = bam_plp_auto(iterator, &tid, &pos, &n)) {
        // n includes reads with a deletion here, so such a read adds to the depth but not to the
        // reference count. Places no read covers are not visited and stay 0.
        out.depth[static_cast<std::size_t>(pos)] = n;
        for (int i = 0; i < n; ++i) {
            const bam_pileup1_t& r = reads[i];
            if (r.is_del || r.is_refskip) continue;
            const char base = seq_nt16_str[bam_seqi(bam_get_seq(r.b), r.qpos)];
            out.reference[static_cast<std::size_t>(pos)] +=
                base == gene[static_cast<std::size_t>(pos)];
        }
    }
    bam_plp_destroy(iterator);
    sam_hdr_destroy(header);
    sam_close(file);
    return out;
}

TEST(RunEvidence, ThePileupIsHtslibsPileupOfTheAlignmentFile) {
    SampleData data(21);
    const std::string gene = data.gene(40), before = data.letters(150), after = data.letters(150);
    std::string mutant = gene;
    mutant[200] = mutant[200] == 'A' ? 'C' : 'A';
    mutant.erase(400, 2);  // a frameshift in half the molecules
    std::vector<std::string> headers, reads, qualities;
    std::mt19937 random(3);
    for (int i = 0; i < 400; ++i) {
        const std::string& source = i % 2 ? gene : mutant;
        const std::string molecule = before + source + after;
        const std::size_t start = random() % (molecule.size() - 100);
        std::string read = molecule.substr(start, 100);
        if (i % 5 == 0) read[50] = read[50] == 'G' ? 'T' : 'G';  // a sequencing error
        if (i % 3 == 0) read = reverse_complement(read);
        headers.push_back("@r" + std::to_string(i));
        reads.push_back(read);
        // Read i has one Phred score throughout, 20 + i % 20: read 0 has 20, read 19 has 39. The
        // twenty values average 29.5, the centre of the range accepted for the substitution.
        qualities.push_back(std::string(100, static_cast<char>('!' + 20 + i % 20)));
    }
    const SliceTable table = cut_slices({{"g", gene}}, 18);
    RunEvidence evidence(table, {{"s", {"s.fq"}}});
    auto kept = evidence.reads_of_file("s.fq");
    for (std::size_t i = 0; i < reads.size(); ++i) {
        kept->consider(headers[i], reads[i]);
        kept->quality(qualities[i]);
    }
    kept->finish();
    evidence.finish();
    TempFolder folder;
    evidence.write(Workspace(folder.path()), "test");
    const GenePileup& ours = evidence.pileup(0)[0];
    const HtslibPileup theirs =
        pileup_of(htslib_copy(folder, std::string(kAlignmentFileName), "a.bam"), gene);
    // Reads drawn wholly from the flanks do not belong to the gene, hence fewer than 400; without
    // this floor, two nearly empty pileups could agree.
    ASSERT_GT(evidence.placed_reads(), 300u);
    for (std::size_t p = 0; p < gene.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(static_cast<int>(ours.positions[p].depth), theirs.depth[p]);
        EXPECT_EQ(static_cast<int>(ours.positions[p].reference.reads), theirs.reference[p]);
    }
    // The planted changes are there, with both strands.
    const auto found = [&](const Change& c) {
        for (const auto& [change, counts] : ours.changes)
            if (change == c) return counts;
        return AlleleCounts{};
    };
    // The deletion of bases 400-401, as far left as it goes.
    std::uint32_t deleted = 400;
    while (gene[deleted - 1] == gene[deleted + 1]) --deleted;
    const AlleleCounts deletion = found({ChangeKind::deletion, deleted, deleted + 2, ""});
    const AlleleCounts substitution =
        found({ChangeKind::substitution, 200, 201, std::string(1, mutant[200])});
    EXPECT_GT(deletion.reads, 20u);
    EXPECT_GT(deletion.forward, 0u);
    EXPECT_GT(deletion.reverse, 0u);
    EXPECT_GT(substitution.reads, 10u);
    EXPECT_NEAR(substitution.mean_quality(), 29.5, 10);
}

// Without a mate file, two reads of one name are two fragments; of a pair, one.
TEST(RunEvidence, OnlyMatesShareAFragment) {
    SampleData data(4);
    const std::string gene = data.gene(12);
    const std::string read = gene.substr(20, 100);
    for (const bool paired : {false, true}) {
        SCOPED_TRACE(paired);
        const SliceTable table = cut_slices({{"g", gene}}, 18);
        const std::vector<std::string> files = paired
                                                   ? std::vector<std::string>{"s_R1.fq", "s_R2.fq"}
                                                   : std::vector<std::string>{"s.fq"};
        RunEvidence evidence(table, {{"s", files}});
        for (const std::string& file : files) {
            auto kept = evidence.reads_of_file(file);
            // Two identical reads either way: two copies in the single file, or one in each mate
            // file. Depth is therefore 2 in both cases and only the fragment count tells them
            // apart.
            for (int copy = 0; copy < (paired ? 1 : 2); ++copy) kept->consider("@same/1", read);
            kept->finish();
        }
        evidence.finish();
        const PositionCounts& at = evidence.pileup(0)[0].positions[50];
        EXPECT_EQ(at.depth, 2u);
        EXPECT_EQ(at.fragments, paired ? 1u : 2u);
    }
}

}  // namespace
}  // namespace genestitch
