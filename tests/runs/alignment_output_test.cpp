// A whole run's alignment file and reference file: what a viewer opens beside the VCF.
#include <gtest/gtest.h>
#include <htslib/sam.h>

#include <cstdlib>
#include <map>

#include "reads/strand.hpp"
#include "report/variant_file.hpp"
#include "sample/alignment_file.hpp"
#include "sample/reference_file.hpp"
#include "support/htslib_files.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// One alignment copied out of htslib's buffer. Positions are 0-based, as BAM stores them, and flag
// holds the SAM flag bits the tests mask.
struct Record {
    std::string name, gene, group;
    long pos, mate_pos;
    int flag, mate_gene;
};

// genes keeps the header's order, so a record's numeric target ID indexes it directly.
struct Alignments {
    std::vector<std::string> genes, groups;
    std::vector<Record> records;
};

// Reads the run's BAM file back through htslib. Failures use EXPECT and an early return, because
// ASSERT cannot be used in a function that returns a value; the caller's own checks then fail on
// the empty lists.
Alignments read_alignments(const TempFolder& folder) {
    Alignments out;
    const std::string path = htslib_copy(folder, std::string(kAlignmentFileName), "a.bam");
    samFile* file = sam_open(path.c_str(), "r");
    EXPECT_NE(file, nullptr);
    if (!file) return out;
    sam_hdr_t* header = sam_hdr_read(file);
    EXPECT_NE(header, nullptr);
    if (!header) return out;
    for (int i = 0; i < sam_hdr_nref(header); ++i) out.genes.push_back(sam_hdr_tid2name(header, i));
    // The prefix is 7 characters long, so the ID runs from there to the next tab:
    // "@RG\tID:reads_A\t..." gives reads_A.
    for (const std::string& line : lines_of(sam_hdr_str(header)))
        if (line.starts_with("@RG\tID:"))
            out.groups.push_back(line.substr(7, line.find('\t', 7) - 7));
    bam1_t* b = bam_init1();
    // Each call overwrites the same bam1_t, so name and group are copied into strings before the
    // next read.
    while (sam_read1(file, header, b) >= 0) {
        // bam_aux_get returns null for a record without the tag, which becomes an empty group name
        // here.
        const std::uint8_t* group = bam_aux_get(b, "RG");
        out.records.push_back({bam_get_qname(b), out.genes[static_cast<std::size_t>(b->core.tid)],
                               group ? bam_aux2Z(group) : "", static_cast<long>(b->core.pos),
                               static_cast<long>(b->core.mpos), b->core.flag, b->core.mtid});
    }
    bam_destroy1(b);
    sam_hdr_destroy(header);
    sam_close(file);
    return out;
}

// Contig IDs in the order of the VCF header. The prefix has 13 characters and the ID ends at the
// comma before the next field, so "##contig=<ID=g,length=12>" gives g.
std::vector<std::string> vcf_contigs(const std::string& vcf) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(vcf))
        if (line.starts_with("##contig=<ID="))
            out.push_back(line.substr(13, line.find(',', 13) - 13));
    return out;
}

TEST(AlignmentOutput, TheExamplesReadsOnGenesNamedAsInTheVcfAndTheReferenceFile) {
    TempFolder folder;
    copy_bundled_example(folder);
    ASSERT_EQ(run_tool(folder, {"", "", ""}).status, kRunDone);
    const Alignments found = read_alignments(folder);
    EXPECT_EQ(found.genes, vcf_contigs(folder.read(std::string(kVariantFileName))));
    std::vector<std::string> reference_names;
    for (const std::string& line : lines_of(folder.read_bytes(std::string(kReferenceFileName))))
        if (line.starts_with('>')) reference_names.push_back(line.substr(1));
    // The whole header line after '>' has to equal the contig name, so a description left behind
    // it would fail here, as would another order of genes.
    EXPECT_EQ(reference_names, found.genes);
    EXPECT_TRUE(folder.exists(std::string(kReferenceIndexName)));
    EXPECT_TRUE(folder.exists(std::string(kAlignmentIndexName)));
    // The spill file may exist only while the run works; none may be left in the folder
    // afterwards.
    EXPECT_FALSE(folder.exists(std::string(kAlignmentSpillName)));
    EXPECT_EQ(found.groups, (std::vector<std::string>{"reads_A", "reads_B"}));
    // Stops here if there are hardly any records, since the loop below would pass on an empty
    // list.
    ASSERT_GT(found.records.size(), 1000u);
    std::map<std::string, std::size_t> per_group;
    for (std::size_t i = 0; i < found.records.size(); ++i) {
        const Record& r = found.records[i];
        ++per_group[r.group];
        // Each file its own sample: no mates.
        EXPECT_EQ(r.flag & 0x1, 0) << r.name;
        // Positions must not fall within a gene but start over at the next one, so only neighbours
        // on the same gene are compared.
        if (i > 0 && found.records[i - 1].gene == r.gene) {
            EXPECT_LE(found.records[i - 1].pos, r.pos);
        }
    }
    EXPECT_EQ(per_group.size(), 2u);
}

// R1 and R2 of one sample, R2 read from the fragment's other end on the other strand, as
// sequencers deliver them: both mates of each fragment are placed, face each other, and name each
// other, in a run that searches the forward strand only.
TEST(AlignmentOutput, MatesOfASampleNameEachOther) {
    // The gene gets 200 letters on each side, so that fragments can hang over its ends.
    SampleData data(5);
    const std::string gene = data.gene(30), before = data.letters(200), after = data.letters(200);
    const std::string source = before + gene + after;
    std::string r1, r2;
    int fragments = 0;
    // Fragments are 300 letters long and start every 7. The first starts at 150 and the last ends
    // at least 150 before the end, so none reaches more than 50 letters beyond the gene, and each
    // 100-letter read has at least 50 on it.
    for (std::size_t start = 150; start + 300 <= source.size() - 150; start += 7, ++fragments) {
        const std::string name = "@f" + std::to_string(fragments);
        r1 += fastq_record(name + "/1", source.substr(start, 100));
        // R2 is the fragment's last 100 letters, reverse complemented; the 100 letters between the
        // mates are in neither read.
        r2 += fastq_record(name + "/2", reverse_complement(source.substr(start + 200, 100)));
    }
    TempFolder folder;
    folder.write("genes.fa", ">g one\n" + gene + "\n");
    folder.write("s_R1.fq", r1);
    folder.write("s_R2.fq", r2);
    ASSERT_EQ(run_tool(folder, {"", "", ""}).status, kRunDone);
    const Alignments found = read_alignments(folder);
    EXPECT_EQ(found.genes, std::vector<std::string>{"g"});
    EXPECT_EQ(found.groups, std::vector<std::string>{"s"});
    std::map<std::string, std::vector<const Record*>> by_name;
    // Mates meet under one name only if /1 and /2 are dropped from it; otherwise every name would
    // have one record and both_placed would stay 0. The pointers stay valid because found.records
    // is not changed afterwards.
    for (const Record& r : found.records) by_name[r.name].push_back(&r);
    std::size_t both_placed = 0;
    for (const auto& [name, mates] : by_name) {
        SCOPED_TRACE(name);
        ASSERT_LE(mates.size(), 2u);
        for (const Record* r : mates) EXPECT_EQ(r->flag & 0x1, 0x1);
        if (mates.size() != 2) continue;
        ++both_placed;
        const Record& a = *mates[0];
        const Record& b = *mates[1];
        EXPECT_EQ((a.flag & 0xC0) | (b.flag & 0xC0), 0xC0);  // one first, one last of the pair
        // 0x2 marks a proper pair and 0x10 a read on the reverse strand, which exactly one of two
        // facing mates must have.
        EXPECT_EQ(a.flag & 0x2, 0x2);
        EXPECT_NE(a.flag & 0x10, b.flag & 0x10);
        EXPECT_EQ(a.mate_pos, b.pos);
        EXPECT_EQ(b.mate_pos, a.pos);
    }
    // Fragments lying wholly on the gene have both mates on it.
    EXPECT_GT(both_placed, static_cast<std::size_t>(fragments) / 2);
}

// An outside reader's view of the same files: the BAM's integrity, its index through idxstats, its
// flags, and the reference file through a region query.
TEST(AlignmentOutput, SamtoolsChecksIt) {
    SKIP_WITHOUT_POSIX_SHELL();
    if (std::system("samtools --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no samtools";
    TempFolder folder;
    copy_bundled_example(folder);
    ASSERT_EQ(run_tool(folder, {"", "", ""}).status, kRunDone);
    const std::string in = "cd '" + folder.path().string() + "' && ";
    EXPECT_EQ(std::system((in + "samtools quickcheck 00_比对.bam").c_str()), 0);
    EXPECT_EQ(std::system((in + "samtools idxstats 00_比对.bam > idxstats.out").c_str()), 0);
    EXPECT_EQ(std::system((in + "samtools flagstat 00_比对.bam > flagstat.out").c_str()), 0);
    // Regions are 1-based and include both ends, so 1-10 yields ten letters; they are on the
    // second output line, after the header.
    EXPECT_EQ(
        std::system((in + "samtools faidx 00_参考序列.fa rps4_NC_000932:1-10 > faidx.out").c_str()),
        0);
    // idxstats gives name, length and then read counts; the text stops after the length, 606, so
    // the counts stay open.
    EXPECT_TRUE(contains(folder.read_bytes("idxstats.out"), "rps4_NC_000932\t606\t"));
    EXPECT_TRUE(contains(folder.read_bytes("flagstat.out"), "0 + 0 secondary"));
    EXPECT_EQ(lines_of(folder.read_bytes("faidx.out"))[1], "ATGTCACGTT");
}

}  // namespace
}  // namespace genestitch
