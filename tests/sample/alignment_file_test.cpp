// The alignment file as htslib reads it back: header, order, flags, mates, tags, and an index
// whose region queries give what a scan of the whole file gives.
#include "sample/alignment_file.hpp"

#include <gtest/gtest.h>
#include <htslib/sam.h>

#include <random>

#include "support/cigar.hpp"
#include "support/htslib_files.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Test input for one alignment. It owns its strings and CIGAR, so a Read kept in an array or
// vector outlives the AlignedRead that aligned() makes from it.
struct Read {
    std::string name;
    // The gene is an index into the contigs given to AlignmentFile; start is zero-based, as the
    // positions read back are.
    std::uint32_t gene, start;
    std::string sequence;
    std::vector<CigarUnit> cigar;
    // 0 for a read without a mate, 1 or 2 for the first or second of a pair. Mates share name and
    // fragment.
    std::uint8_t mate;
    bool reverse = false;
    std::uint32_t fragment = 0;
};

// Base qualities stay unset, as no test here looks at them.
AlignedRead aligned(const Read& r, std::uint32_t sample) {
    AlignedRead a;
    a.placed.gene = r.gene;
    a.placed.start = r.start;
    a.placed.sequence = r.sequence;
    a.placed.cigar = r.cigar;
    a.placed.reverse = r.reverse;
    a.placed.fragment = r.fragment;
    a.name = r.name;
    a.sample = sample;
    a.mate = r.mate;
    return a;
}

// Owns htslib's handles for one test. The file is declared before the header because the header's
// initialiser reads from it; a failed open leaves both null, so checking the header covers both
// steps.
struct Opened {
    samFile* file;
    sam_hdr_t* header;
    bam1_t* record = bam_init1();
    explicit Opened(const std::string& path)
        : file(sam_open(path.c_str(), "r")), header(file ? sam_hdr_read(file) : nullptr) {}
    ~Opened() {
        bam_destroy1(record);
        if (header) sam_hdr_destroy(header);
        if (file) sam_close(file);
    }
};

// A missing tag gives empty text, so the comparison fails instead of a null pointer being read.
std::string aux_text(const bam1_t* b, const char tag[2]) {
    const std::uint8_t* at = bam_aux_get(b, tag);
    return at ? bam_aux2Z(at) : "";
}

TEST(AlignmentFile, ReadsBackSortedWithMatesTagsAndReadGroups) {
    const std::string a = "ACGTACGTTTGGCCAAACGTACGTAC", b = "GGGGCCCCAAAATTTT";
    AlignmentFile file({{"geneA", a}, {"geneB", b}}, {"S1", "S2"});
    // Fragment 7: mates facing each other on geneA; the first has a mismatch and a deletion.
    const Read reads[] = {
        {"r7", 0, 10, "GGCGAACG", {M(5), D(1), M(3)}, 2, true, 7},
        {"r7", 0, 2, "GTACGTTT", {M(8)}, 1, false, 7},
        {"s1", 1, 0, "TTGGGGCC", {S(2), M(6)}, 0, false, 1},
        {"q9", 0, 0, "ACGTAC", {M(6)}, 1, false, 9},  // its mate is placed nowhere
    };
    // The reads go in out of coordinate order, so the order read back is the work of write(). Only
    // s1, at index 2, belongs to the second sample.
    for (std::size_t i = 0; i < std::size(reads); ++i) file.add(aligned(reads[i], i == 2 ? 1 : 0));
    TempFolder folder;
    file.write(Workspace(folder.path()), "test");
    EXPECT_FALSE(folder.exists(std::string(kAlignmentFileName) + ".tmp"));
    Opened in(htslib_copy(folder, std::string(kAlignmentFileName), "a.bam"));
    ASSERT_NE(in.header, nullptr);
    const std::string header = sam_hdr_str(in.header);
    EXPECT_TRUE(contains(header, "@HD\tVN:1.6\tSO:coordinate\n"));
    EXPECT_TRUE(contains(header, "@SQ\tSN:geneA\tLN:26\n@SQ\tSN:geneB\tLN:16\n"));
    EXPECT_TRUE(contains(header, "@RG\tID:S1\tSM:S1\n@RG\tID:S2\tSM:S2\n"));
    // Plain copies of the fields, needed because each sam_read1 overwrites the same record.
    struct Seen {
        std::string name;
        int tid;
        long pos;
        int flag, mtid;
        long mpos, isize;
        std::string md, rg;
        long nm;
    };
    std::vector<Seen> seen;
    while (sam_read1(in.file, in.header, in.record) >= 0) {
        const bam1_t* r = in.record;
        seen.push_back({bam_get_qname(r), r->core.tid, static_cast<long>(r->core.pos), r->core.flag,
                        r->core.mtid, static_cast<long>(r->core.mpos),
                        static_cast<long>(r->core.isize), aux_text(r, "MD"), aux_text(r, "RG"),
                        static_cast<long>(bam_aux2i(bam_aux_get(r, "NM")))});
    }
    // The read loop ends on an error as on the end of the file, so the count tells a full read
    // from a broken one; it also guards the indexing below.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].name, "q9");
    // Paired, mate unmapped, first of pair: a mate that was never added counts as unmapped.
    EXPECT_EQ(seen[0].flag, 0x1 | 0x8 | 0x40);
    EXPECT_EQ(seen[1].name, "r7");
    EXPECT_EQ(seen[1].pos, 2);
    EXPECT_EQ(seen[1].flag, 0x1 | 0x2 | 0x20 | 0x40);
    EXPECT_EQ(seen[1].mtid, 0);
    EXPECT_EQ(seen[1].mpos, 10);
    // The reverse mate covers 5 + 1 + 3 = 9 gene bases from 10, so it ends before 19, and 19 - 2 =
    // 17. The later mate carries the same length negated.
    EXPECT_EQ(seen[1].isize, 17);  // bases 2 to 18
    EXPECT_EQ(seen[1].md, "8");
    EXPECT_EQ(seen[2].pos, 10);
    EXPECT_EQ(seen[2].flag, 0x1 | 0x2 | 0x10 | 0x80);
    EXPECT_EQ(seen[2].isize, -17);
    // geneA 10..: GGCCA A CGT; the read GGCGA, one base deleted, ACG.
    EXPECT_EQ(seen[2].md, "3C1^A3");
    // One mismatch plus one deleted base.
    EXPECT_EQ(seen[2].nm, 2);
    EXPECT_EQ(seen[3].tid, 1);
    EXPECT_EQ(seen[3].rg, "S2");
    EXPECT_EQ(seen[3].flag, 0);
}

// Many reads over a gene longer than a BGZF block holds: every region query through the index
// gives the reads a scan finds there.
TEST(AlignmentFile, IndexQueriesAgreeWithAScan) {
    std::mt19937 random(7);
    std::string gene(40'000, 'A');
    for (char& c : gene) c = "ACGT"[random() % 4];
    // The gene without reads comes first, so the index must keep its place for the queries on
    // contig 1 to find their reads.
    AlignmentFile file({{"short", "ACGTACGTACGT"}, {"long", gene}}, {"S"});
    std::vector<std::string> names, sequences;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    // Bases and qualities alone take 150 bytes a read, 450,000 in all, so the records fill several
    // BGZF blocks of at most 65,536 bytes.
    names.reserve(3000);
    sequences.reserve(3000);
    const std::vector<CigarUnit> cigar = {M(100)};
    for (int i = 0; i < 3000; ++i) {
        // The largest start is 39,899, so a read of 100 bases ends inside the gene.
        const std::uint32_t start = random() % (gene.size() - 100);
        names.push_back("r" + std::to_string(i));
        sequences.push_back(gene.substr(start, 100));
        spans.emplace_back(start, start + 100);
        file.add(aligned({names.back(), 1, start, sequences.back(), cigar, 0}, 0));
    }
    TempFolder folder;
    file.write(Workspace(folder.path()), "test");
    const std::string bam = htslib_copy(folder, std::string(kAlignmentFileName), "a.bam");
    const std::string bai = htslib_copy(folder, std::string(kAlignmentIndexName), "a.bam.bai");
    Opened in(bam);
    ASSERT_NE(in.header, nullptr);
    hts_idx_t* index = sam_index_load2(in.file, bam.c_str(), bai.c_str());
    ASSERT_NE(index, nullptr);
    std::uint64_t mapped = 0, unmapped = 0;
    ASSERT_EQ(hts_idx_get_stat(index, 1, &mapped, &unmapped), 0);
    EXPECT_EQ(mapped, 3000u);
    for (int q = 0; q < 50; ++q) {
        // Half-open, 1 to 3000 bases long; a range may run past the gene's end.
        const std::uint32_t from = random() % gene.size(), to = from + 1 + random() % 3000;
        std::size_t expected = 0;
        // Overlap of half-open ranges: a read over [100, 200) counts for a query from 199 but not
        // for one from 200.
        for (const auto& [s, e] : spans) expected += s < to && e > from;
        hts_itr_t* it = sam_itr_queryi(index, 1, from, to);
        ASSERT_NE(it, nullptr);
        std::size_t found = 0;
        while (sam_itr_next(in.file, it, in.record) >= 0) ++found;
        hts_itr_destroy(it);
        EXPECT_EQ(found, expected) << from << "-" << to;
    }
    hts_idx_destroy(index);
}

// Stored in many sorted runs in a temporary file, the reads make the file they make in memory:
// the runs merge into the order one sort of them all gives, ties and mates alike.
TEST(AlignmentFile, SpilledInRunsItIsTheFileHeldInMemory) {
    std::mt19937 random(11);
    std::string gene(5'000, 'A');
    for (char& c : gene) c = "ACGT"[random() % 4];
    const std::vector<AlignmentContig> contigs = {{"g1", gene}, {"g2", gene}};
    std::vector<Read> reads;
    for (std::uint32_t fragment = 0; fragment < 1500; ++fragment)
        for (std::uint8_t mate = 1; mate <= 2; ++mate) {
            // Few places, so that many reads tie.
            const std::uint32_t start = random() % 50 * 90;
            // Braced initialisers are evaluated left to right, so the random gene and strand are
            // drawn in a fixed order. Mates may land on different genes.
            reads.push_back({"f" + std::to_string(fragment),
                             static_cast<std::uint32_t>(random() % 2),
                             start,
                             gene.substr(start, 60),
                             {M(60)},
                             mate,
                             random() % 2 == 0,
                             fragment});
        }
    TempFolder held_folder, spilled_folder;
    const Workspace held_files(held_folder.path()), spilled_files(spilled_folder.path());
    AlignmentFile held(contigs, {"S"}), spilled(contigs, {"S"});
    // Set before the first add; both files then get the same reads in the same order, so only the
    // storage differs.
    spilled.spill_to(spilled_files, 4096);
    for (const Read& r : reads) {
        held.add(aligned(r, 0));
        spilled.add(aligned(r, 0));
    }
    // Without this check the test could pass by comparing two files that were both held in memory.
    EXPECT_TRUE(spilled_folder.exists(std::string(kAlignmentSpillName)));
    held.write(held_files, "test");
    spilled.write(spilled_files, "test");
    EXPECT_FALSE(spilled_folder.exists(std::string(kAlignmentSpillName)));
    // Equal bytes, not just equal records: both writes must get the same contigs, samples and text
    // argument.
    EXPECT_EQ(spilled_folder.read_bytes(std::string(kAlignmentFileName)),
              held_folder.read_bytes(std::string(kAlignmentFileName)));
    EXPECT_EQ(spilled_folder.read_bytes(std::string(kAlignmentIndexName)),
              held_folder.read_bytes(std::string(kAlignmentIndexName)));
    // And htslib reads it back in coordinate order, every mate found.
    Opened in(htslib_copy(spilled_folder, std::string(kAlignmentFileName), "a.bam"));
    ASSERT_NE(in.header, nullptr);
    // Sorts before any placed read, whose contig and position are at least 0.
    std::pair<int, long> last{-1, -1};
    std::size_t seen = 0;
    while (sam_read1(in.file, in.header, in.record) >= 0) {
        const std::pair<int, long> at{in.record->core.tid, static_cast<long>(in.record->core.pos)};
        // Pairs compare by contig, then position; equal places are allowed, since 3000 reads share
        // 100 of them.
        EXPECT_LE(last, at);
        // The mate-unmapped flag must be clear, as both mates of each fragment were added.
        EXPECT_EQ(in.record->core.flag & 0x8, 0);
        last = at;
        ++seen;
    }
    EXPECT_EQ(seen, reads.size());
}

}  // namespace
}  // namespace genestitch
