#include "reads/next_pass_reads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "io/workspace.hpp"
#include "method/parameters.hpp"
#include "reads/strand.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

std::string random_text(std::mt19937& rng, std::size_t n, std::string_view letters) {
    std::string out;
    // Both bounds of the distribution are inclusive, hence the minus one. The letters must not be
    // empty, as size() - 1 would then wrap round to the largest value.
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (std::size_t i = 0; i < n; ++i) out += letters[pick(rng)];
    return out;
}

// Reads of the genes with changes, reads holding one 21-letter slice and no 18-letter one (the
// second slice of 21 spans no slice of 18 whole), other strands and foreign reads.
std::string random_read(std::mt19937& rng, const ReferenceGenes& genes, std::string_view letters) {
    const std::string& gene = genes[rng() % genes.size()].sequence;
    // The start may be any letter of the gene and substr stops at its end, so a piece can be
    // shorter than asked but holds at least one letter. That keeps the index size() / 2 below in
    // range.
    auto piece = [&](std::size_t length) { return gene.substr(rng() % gene.size(), length); };
    std::string read;
    switch (rng() % 6) {
        case 0:
            read = random_text(rng, 80, letters);
            break;
        case 1:
            // Letters 21 to 41, counted from 0. The slices of 18 lie at 18 to 35 and 36 to 53, so
            // both are cut. The genes have at least 60 letters, which keeps this piece whole.
            read =
                random_text(rng, 3, letters) + gene.substr(21, 21) + random_text(rng, 3, letters);
            break;
        case 2:
            read = piece(40) + random_text(rng, 2, letters) + piece(40);
            break;
        case 3: {
            read = piece(100);
            read[read.size() / 2] = 'N';
            break;
        }
        // Takes the rolls 4 and 5, so about a third of the reads start out as unchanged pieces.
        default:
            read = piece(150);
    }
    if (rng() % 3 == 0) read = reverse_complement(read);
    // RNA: the other strand's stretches, which the filter holds with T, then show U.
    if (letters.find('U') != std::string_view::npos && rng() % 3 == 0)
        std::replace(read.begin(), read.end(), 'T', 'U');
    return read;
}

std::string fastq_of_reads(const std::vector<std::string>& reads) {
    std::string out;
    for (std::size_t i = 0; i < reads.size(); ++i)
        out += testing::fastq_record("@read" + std::to_string(i) + " x", reads[i]);
    return out;
}

// Hits are compared by position, so their order counts too. The ASSERT on the sizes leaves this
// helper, not the calling test, and keeps the loop from indexing past the shorter list.
void expect_same_hits(const HitReads& got, const HitReads& expected, const std::string& context) {
    ASSERT_EQ(got.size(), expected.size()) << context;
    for (std::size_t e = 0; e < got.size(); ++e) {
        EXPECT_EQ(got[e].gene, expected[e].gene) << context;
        EXPECT_EQ(got[e].header, expected[e].header) << context;
        EXPECT_EQ(got[e].sequence, expected[e].sequence) << context;
        EXPECT_EQ(got[e].marked, expected[e].marked) << context;
        EXPECT_EQ(got[e].length, expected[e].length) << context;
        EXPECT_EQ(got[e].linked, expected[e].linked) << context;
    }
}

// The first pass, reading with the next pass's collector beside it, finds what it finds alone;
// the next pass, searching the reads kept, finds what reading the whole file finds.
TEST(NextPassReads, KeptReadsGiveTheNextPassWhatTheWholeFileGives) {
    std::mt19937 rng(2026);
    for (int round = 0; round < 24; ++round) {
        const Strands strands = round % 2 ? Strands::both : Strands::forward;
        const std::string_view letters = round % 3 == 2 ? "ACGTU" : "ACGT";
        ReferenceGenes genes;
        for (int g = 0; g < 1 + round % 3; ++g)
            genes.push_back({"g" + std::to_string(g), random_text(rng, 60 + rng() % 200, "ACGT")});
        if (round == 4) genes.push_back({"panel", random_text(rng, 400'000, "ACGT")});
        std::vector<std::string> reads;
        for (int r = 0; r < 400; ++r) reads.push_back(random_read(rng, genes, letters));
        testing::TempFolder folder;
        folder.write("r.fq", fastq_of_reads(reads));
        const Workspace files(folder.path());
        const std::string context = "round " + std::to_string(round);

        const SliceTable first_table = cut_slices(genes, 18);
        HitCollector alone(first_table, true, strands);
        HitReads alone_hits;
        LineReader alone_lines(files.open_input("r.fq"));
        alone.collect(alone_lines, alone_hits);

        NextPassReads next(genes, 21, strands);
        HitCollector first(first_table, true, strands);
        HitReads first_hits;
        auto input = files.open_input("r.fq");
        NextPassSearch ahead = next.ahead_of(*input);
        LineReader first_lines(std::move(input));
        ASSERT_EQ(first.collect(first_lines, first_hits, nullptr, &ahead), LineReader::Result::end);
        ahead.kept.finish(first.reads_seen());
        // Searched ahead while this pass goes on, or from the next pass on.
        if (round % 2 == 0) next.search_ahead(0);
        expect_same_hits(first_hits, alone_hits, context);
        EXPECT_EQ(first.reverse_only_reads(), alone.reverse_only_reads()) << context;
        next.stop_searching();
        if (round % 2 == 1) next.search_ahead(0);

        const SliceTable table = cut_slices(genes, 21);
        const KeptReads* kept = next.kept_for(0, *files.open_input("r.fq"), genes, 21);
        ASSERT_NE(kept, nullptr) << context;
        EXPECT_LT(kept->size(), reads.size()) << context;
        HitCollector from_file(table, true, strands);
        HitReads file_hits;
        LineReader lines(files.open_input("r.fq"));
        from_file.collect(lines, file_hits);
        HitCollector from_kept(table, true, strands);
        HitReads kept_hits;
        from_kept.collect_kept(*kept, kept_hits);
        expect_same_hits(kept_hits, file_hits, context);
        EXPECT_EQ(from_kept.reads_seen(), reads.size()) << context;
        EXPECT_EQ(from_kept.reverse_only_reads(), from_file.reverse_only_reads()) << context;

        // Searched ahead, on a thread of its own while the first pass went on, as the
        // verification pass's collector (no marked texts) finds them.
        std::optional<CleanDataFile> searched = next.searched_ahead(0);
        ASSERT_TRUE(searched) << context;
        HitCollector unmarked(table, false, strands);
        HitReads unmarked_hits;
        unmarked.collect_kept(*kept, unmarked_hits);
        expect_same_hits(searched->hits, unmarked_hits, context);
        EXPECT_EQ(searched->name, "r.fq");
        EXPECT_EQ(searched->reads, reads.size()) << context;
        EXPECT_EQ(searched->reverse_only, from_file.reverse_only_reads()) << context;
        EXPECT_FALSE(next.searched_ahead(0)) << context;  // taken once
        EXPECT_FALSE(next.searched_ahead(1)) << context;  // no such file
        next.release(0);
    }
}

// Only a file read to its end is searched ahead: the kept reads of one the budget cut short
// stand for nothing.
TEST(NextPassReads, OnlyACompleteFileIsSearchedAhead) {
    const ReferenceGenes genes = {{"g", testing::kNinetyLetterGene}};
    testing::TempFolder folder;
    folder.write("r.fq", fastq_of_reads({testing::kNinetyLetterGene.substr(0, 60)}));
    const Workspace files(folder.path());
    NextPassReads next(genes, 21, Strands::forward);
    auto input = files.open_input("r.fq");
    next.ahead_of(*input);  // its reading never finished
    next.search_ahead(0);
    EXPECT_FALSE(next.searched_ahead(0));
}

// The hit reads of a file share their texts with its kept reads: kept reads that cannot stand for
// the file (their reading cut short) stay while the file waits for its analysis and later files
// are read, and go once its hits are gone.
TEST(NextPassReads, KeptReadsStayUntilTheirFilesHitsAreGone) {
    const ReferenceGenes genes = {{"g", testing::kNinetyLetterGene}};
    const SliceTable table = cut_slices(genes, 18);
    testing::TempFolder folder;
    const std::string read = testing::kNinetyLetterGene.substr(0, 60);
    folder.write("a.fq", fastq_of_reads({read}));
    folder.write("b.fq", fastq_of_reads({read}));
    const Workspace files(folder.path());
    NextPassReads next(genes, 21, Strands::forward);
    HitCollector collector(table, false);
    HitReads hits;
    auto input = files.open_input("a.fq");
    NextPassSearch ahead = next.ahead_of(*input);
    LineReader lines(std::move(input));
    collector.collect(lines, hits, nullptr, &ahead);  // its reading never finished
    next.ahead_of(*files.open_input("b.fq"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].sequence, read);
    EXPECT_EQ(hits[0].header, "@read0 x");
    next.hits_gone(0);
    EXPECT_FALSE(next.kept_for(0, *files.open_input("a.fq"), genes, 21));
}

// A source without bytes. It offers a name and a stamp to judge by, and both can be set without
// touching the disk.
class NamedSource : public ByteSource {
  public:
    NamedSource(std::string name, std::optional<FileStamp> stamp)
        : name_(std::move(name)), stamp_(stamp) {}
    std::size_t read(char*, std::size_t) override { return 0; }
    const std::string& name() const override { return name_; }
    std::optional<FileStamp> stamp() const override { return stamp_; }

  private:
    std::string name_;
    std::optional<FileStamp> stamp_;
};

// Each row after the first departs from it in one point, so a failure tells which condition was
// missed. The stamp's first number is the length, and the second changes when the file is written
// again.
TEST(KeptReads, StandForTheVersionOfTheFileThatWasReadAlone) {
    const FileStamp read_then{1000, 42};
    const struct {
        const char* now;
        std::string name;
        std::optional<FileStamp> stamp;
        bool finished;
        bool stands;
    } cases[] = {
        {"as it was", "r.fq", read_then, true, true},
        {"reading not finished", "r.fq", read_then, false, false},
        {"another name", "s.fq", read_then, true, false},
        {"another length", "r.fq", FileStamp{1001, 42}, true, false},
        {"written since", "r.fq", FileStamp{1000, 43}, true, false},
        {"no file on disk", "r.fq", std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        std::uint64_t budget = 1000;
        KeptReads kept("r.fq", read_then, budget);
        kept.keep("@a", "ACGT", false);
        if (c.finished) kept.finish(7);
        EXPECT_EQ(kept.stand_for(NamedSource(c.name, c.stamp)), c.stands) << c.now;
    }
    std::uint64_t budget = 1000;
    EXPECT_FALSE(KeptReads("r.fq", std::nullopt, budget).stand_for(NamedSource("r.fq", {})));
}

TEST(KeptReads, KeepReadsInOrderWithinTheBudgetSharedByAllFiles) {
    std::mt19937 rng(5);
    // Must outlive the stores in the block below, which draw on it and give their share back when
    // destroyed.
    std::uint64_t budget = 8'000'000;
    {
        KeptReads first("a.fq", FileStamp{1, 1}, budget);
        std::vector<KeptRead> expected;
        std::vector<std::string> texts;
        // Two strings for each of 20,000 reads, so the vector never reallocates.
        texts.reserve(40'000);
        // Enough to fill several blocks, and one read longer than the block it comes to.
        for (int r = 0; r < 20'000; ++r) {
            // Lengths of 0 to 199 average about 100, which makes some 2 million letters, and read
            // 777 adds 2,097,152. Together that stays well under the budget of 8,000,000, so each
            // keep has to succeed.
            texts.push_back("@r" + std::to_string(r));
            texts.push_back(
                random_text(rng, r == 777 ? (std::size_t{1} << 21) : rng() % 200, "ACGT"));
            const bool sampled = r % kReverseStrandSampling == 0;
            const auto kept = first.keep(texts[texts.size() - 2], texts.back(), sampled);
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->header, texts[texts.size() - 2]);
            expected.push_back(*kept);
        }
        first.finish(20'000);
        EXPECT_TRUE(first.complete());
        ASSERT_EQ(first.size(), expected.size());
        std::size_t seen = 0;
        // The index counts up from 0 in the order of keeping. The header and sequence of read i
        // sit at texts 2i and 2i + 1.
        first.for_each([&](const KeptRead& read, std::size_t index) {
            ASSERT_EQ(index, seen++);
            EXPECT_EQ(read.header, texts[2 * index]);
            EXPECT_EQ(read.sequence, texts[2 * index + 1]);
            EXPECT_EQ(read.header.data(), expected[index].header.data());  // the texts stay put
            EXPECT_EQ(read.sampled, expected[index].sampled);
        });
        EXPECT_EQ(seen, expected.size());

        // The next file gets what is left; past it, it keeps nothing more and stands for nothing.
        KeptReads second("b.fq", FileStamp{1, 1}, budget);
        // As long as all the budget still free, so together with its header it cannot fit.
        const std::string long_read(budget, 'A');
        EXPECT_TRUE(second.keep("@s", "ACGT", false));
        EXPECT_FALSE(second.keep("@t", long_read, false));
        // A short read is refused as well: after one refusal the store would have a gap, so it
        // stays closed, and finish does not make it complete. The read kept earlier remains.
        EXPECT_FALSE(second.keep("@u", "ACGT", false));
        second.finish(3);
        EXPECT_FALSE(second.complete());
        EXPECT_EQ(second.size(), 1u);
    }
    EXPECT_EQ(budget, 8'000'000u);  // given back as the files go
}

}  // namespace
}  // namespace genestitch
