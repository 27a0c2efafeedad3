/*
 * Checks that reading clean data on several threads gives exactly what one thread gives, order
 * included. Each test writes FASTQ text to a temporary folder, and read_with() passes over it
 * once, feeding the hit collector, the next pass's search and the evidence reads together. It
 * copies all they produce into a Reading, and the Reading of one thread is the yardstick for the
 * others. The random generators share one seeded engine, so an added or removed draw changes all
 * the data made after it.
 */
#include "reads/block_search.hpp"

#include <gtest/gtest.h>

#include <random>

#include "io/workspace.hpp"
#include "method/parameters.hpp"
#include "reads/evidence_reads.hpp"
#include "reads/next_pass_reads.hpp"
#include "reads/strand.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

// The letters must not be empty, as their number is the divisor.
std::string random_text(std::mt19937& rng, std::size_t n, std::string_view letters) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += letters[rng() % letters.size()];
    return out;
}

// Reads of the genes, of either strand, with changes and foreign text, now and then one long
// enough to fill a block's bytes alone.
std::string random_read(std::mt19937& rng, const ReferenceGenes& genes, std::string_view letters) {
    const std::string& gene = genes[rng() % genes.size()].sequence;
    // A piece may start at any letter and stops at the gene's end, so it can be shorter than asked
    // but never empty: from letter 50 of a 60-letter gene, piece(100) gives 10.
    auto piece = [&](std::size_t length) { return gene.substr(rng() % gene.size(), length); };
    std::string read;
    // Cases 0 to 3 come up about once in seven each; the remaining three in seven are plain pieces
    // of a gene.
    switch (rng() % 7) {
        case 0:
            read = random_text(rng, 80, letters);
            break;
        case 1:
            read = piece(40) + random_text(rng, 2, letters) + piece(40);
            break;
        case 2:
            read = piece(100);
            read[read.size() / 2] = 'N';
            break;
        case 3:
            // The foreign character takes three bytes in UTF-8, so bytes and characters differ:
            // two full pieces around it make 63 bytes but 61 characters.
            read = piece(30) + "基" + piece(30);
            break;
        default:
            read = piece(150);
    }
    if (rng() % 3 == 0) read = reverse_complement(read);
    // U stands in for T only in rounds whose letters include it. It replaces every T of the read,
    // after the strand has been chosen.
    if (letters.find('U') != std::string_view::npos && rng() % 3 == 0)
        std::replace(read.begin(), read.end(), 'T', 'U');
    if (rng() % 3000 == 0) read += random_text(rng, 300'000, letters) + piece(60);
    return read;
}

// Clean data with what the record rules meet: repeated headers, '@' in a quality line, quality
// lines of another length, records without '+' and quality lines, blank lines, a cut last record.
std::string random_clean_data(std::mt19937& rng, const ReferenceGenes& genes,
                              std::string_view letters, int reads) {
    std::string out;
    for (int r = 0; r < reads; ++r) {
        const std::string read = random_read(rng, genes, letters);
        // About one read in fifty takes a number from 0 to r, mostly that of an earlier read. The
        // r + 1 keeps the divisor above zero for the first read.
        const int name = rng() % 50 == 0 ? static_cast<int>(rng() % (r + 1)) : r;
        out += "@read" + std::to_string(name) + " 1:N\n" + read + "\n";
        switch (rng() % 20) {
            case 0:
                break;  // no '+' line
            case 1:
                // Half the read's length: a 150-letter read gets 75 quality letters.
                out += "+\n" + std::string(read.size() / 2, 'F') + "\n";
                break;
            case 2:
                // The '@' counts as one quality letter, so the line is still as long as the read.
                // The subtraction relies on random_read() never returning an empty read.
                out += "+\n@" + std::string(read.size() - 1, 'F') + "\n";
                break;
            case 3:
                out += "\n+\n\n" + std::string(read.size(), '#') + "\n";
                break;
            default:
                out += "+\n" + std::string(read.size(), 'F') + "\n";
        }
    }
    // About half of the files end right after a '+' line, with no quality line for the last
    // record.
    if (rng() % 2) out += "@cut 1:N\n" + random_read(rng, genes, letters) + "\n+\n";
    return out;
}

struct EvidenceRecord {
    std::string header, sequence, quality;
    bool operator==(const EvidenceRecord&) const = default;
};
// Keeps the size of each batch apart from the reads, so a comparison also shows where batches were
// cut. It takes no lock and so relies on take() not being called by two threads at once.
class RecordingSink : public EvidenceSink {
  public:
    void take(EvidenceBatch batch) override {
        batches.push_back(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i)
            reads.push_back({std::string(batch[i].header), std::string(batch[i].sequence),
                             std::string(batch[i].quality)});
    }
    std::vector<std::size_t> batches;
    std::vector<EvidenceRecord> reads;
};

struct HitRecord {
    std::uint32_t gene;
    std::string header, sequence, marked;
    std::uint32_t length;
    bool linked;
    bool operator==(const HitRecord&) const = default;
};

// All that one reading of the file gives, in order.
struct Reading {
    LineReader::Result ended;
    std::vector<HitRecord> hits;
    std::uint64_t reads;
    RecordFaults faults;
    std::vector<std::uint32_t> reverse_only;
    std::vector<std::pair<std::string, std::string>> kept;
    std::vector<std::size_t> evidence_batches;
    std::vector<EvidenceRecord> evidence;
};

// Builds every object anew, so nothing carries over from one reading to the next and the thread
// count is the only difference between two calls with the same other arguments.
Reading read_with(unsigned threads, const Workspace& files, const ReferenceGenes& genes,
                  Strands strands, bool keep_marked_text) {
    const SliceTable table = cut_slices(genes, 18);
    HitCollector collector(table, keep_marked_text, strands);
    NextPassReads next(genes, 21, strands);
    RecordingSink sink;
    EvidenceReads evidence(table, sink);
    HitReads hits;
    auto input = files.open_input("r.fq");
    // This has to come before the LineReader, which takes over the input and leaves the pointer
    // here null.
    NextPassSearch ahead = next.ahead_of(*input);
    LineReader lines(std::move(input));
    Reading out;
    out.ended = collector.collect(lines, hits, nullptr, &ahead, &evidence, {threads});
    for (std::size_t e = 0; e < hits.size(); ++e)
        out.hits.push_back({hits[e].gene, std::string(hits[e].header),
                            std::string(hits[e].sequence), std::string(hits[e].marked),
                            hits[e].length, hits[e].linked});
    out.reads = collector.reads_seen();
    out.faults = collector.record_faults();
    out.reverse_only = collector.reverse_only_reads();
    ahead.kept.for_each([&](const KeptRead& read, std::size_t) {
        // The sampled flag is folded into the header as a trailing " s", so comparing the pairs
        // compares the flag too.
        out.kept.emplace_back(std::string(read.header) + (read.sampled ? " s" : ""),
                              std::string(read.sequence));
    });
    out.evidence_batches = sink.batches;
    out.evidence = sink.reads;
    return out;
}

// Reads matched in blocks on several threads give the hit reads, the next pass's kept reads and
// the evidence's reads, each in the order one thread gives them, and the same counts.
TEST(BlockSearch, GivesWhatTheReadingThreadAloneGives) {
    std::mt19937 rng(54);
    for (int round = 0; round < 6; ++round) {
        // The settings change at different paces: odd rounds search both strands, rounds 2 and 5
        // have U among the letters, rounds 0 and 3 keep the marked text, and the genes number 1,
        // 2, 3, 1, 2, 3.
        const Strands strands = round % 2 ? Strands::both : Strands::forward;
        const std::string_view letters = round % 3 == 2 ? "ACGTU" : "ACGT";
        ReferenceGenes genes;
        for (int g = 0; g < 1 + round % 3; ++g)
            genes.push_back({"g" + std::to_string(g), random_text(rng, 60 + rng() % 300, "ACGT")});
        testing::TempFolder folder;
        // More reads than a block holds, and in some rounds fewer.
        const int reads = round == 4 ? 50 : static_cast<int>(2 * kMatchingBlockReads + rng() % 999);
        folder.write("r.fq", random_clean_data(rng, genes, letters, reads));
        const Workspace files(folder.path());
        const bool marked = round % 3 == 0;
        const Reading alone = read_with(1, files, genes, strands, marked);
        // Two empty readings would also be equal, so the yardstick must hold hits, kept reads and
        // evidence before anything is compared with it.
        ASSERT_GT(alone.hits.size(), 0u);
        ASSERT_GT(alone.kept.size(), alone.hits.size() / 2);
        ASSERT_GT(alone.evidence.size(), 0u);
        for (unsigned threads : {2u, 3u, 8u}) {
            const Reading side_by_side = read_with(threads, files, genes, strands, marked);
            const std::string context =
                "round " + std::to_string(round) + ", threads " + std::to_string(threads);
            EXPECT_EQ(side_by_side.ended, alone.ended) << context;
            EXPECT_TRUE(side_by_side.hits == alone.hits) << context;
            EXPECT_EQ(side_by_side.reads, alone.reads) << context;
            EXPECT_EQ(side_by_side.faults.quality_length_differs,
                      alone.faults.quality_length_differs)
                << context;
            EXPECT_EQ(side_by_side.faults.last_record_cut, alone.faults.last_record_cut) << context;
            EXPECT_EQ(side_by_side.reverse_only, alone.reverse_only) << context;
            EXPECT_TRUE(side_by_side.kept == alone.kept) << context;
            EXPECT_EQ(side_by_side.evidence_batches, alone.evidence_batches) << context;
            EXPECT_TRUE(side_by_side.evidence == alone.evidence) << context;
        }
    }
}

// Lines that stop being readable stop the reading where one thread stops it: the reads before
// are all given.
TEST(BlockSearch, StopsWhereTheLinesStopBeingReadable) {
    std::mt19937 rng(7);
    // Reads start at letters 0 to 99 and take 60, so the last ends at letter 159 of 200. None is
    // cut short, and each matches its 60 quality letters.
    const ReferenceGenes genes = {{"g", random_text(rng, 200, "ACGT")}};
    std::string data;
    for (int r = 0; r < 9000; ++r)
        data += "@r" + std::to_string(r) + "\n" + genes[0].sequence.substr(r % 100, 60) + "\n+\n" +
                std::string(60, 'F') + "\n";
    // The bytes 0xFF and 0xFE never occur in UTF-8, so this line, after 9000 good records, is the
    // first that cannot be read.
    data += "@bad\nAC\xff\xfeGT\n";
    testing::TempFolder folder;
    folder.write("r.fq", data);
    const Workspace files(folder.path());
    const Reading alone = read_with(1, files, genes, Strands::forward, false);
    const Reading side_by_side = read_with(4, files, genes, Strands::forward, false);
    EXPECT_EQ(alone.ended, LineReader::Result::bad_encoding);
    EXPECT_EQ(side_by_side.ended, alone.ended);
    // A fixed number, one hit for each good read: comparing the two readings alone would not show
    // reads that both had lost before the bad line.
    EXPECT_EQ(side_by_side.hits.size(), 9000u);
    EXPECT_TRUE(side_by_side.hits == alone.hits);
    EXPECT_TRUE(side_by_side.evidence == alone.evidence);
}

}  // namespace
}  // namespace genestitch
