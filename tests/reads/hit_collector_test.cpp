/*
 * Checks HitCollector searches, and the HitReads list they fill, against slow reference versions
 * written out in the tests. Seeded generators build genes, which are cut into slices of 18 and 21,
 * and draw reads from them; the collector's hits are then compared entry by entry with those of a
 * literal search. The strand test also passes its reads through a file and compares counts per
 * gene. A hit is keyed by gene and header, so the random-read tests, which reuse one header, start
 * a fresh HitReads for each read.
 */
#include "reads/hit_collector.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "io/workspace.hpp"
#include "method/parameters.hpp"
#include "reads/marking.hpp"
#include "reads/strand.hpp"
#include "support/literal_paths.hpp"
#include "support/run_harness.hpp"
#include "text/utf8.hpp"

namespace genestitch {
namespace {

// The plain definition: a read hits a gene when any slice occurs in it; it is marked slice by
// slice, each slice replaced in the stretches no marker covers.
struct LiteralHit {
    std::uint32_t gene;
    std::string marked;
};
// Walks the genes in table order, so the hits come out by rising gene number. The tests compare
// them with the collector's by position, which makes that order part of the check. A gene with no
// slice in the read adds nothing, and a read without hits gives an empty list.
std::vector<LiteralHit> literal_hits(const SliceTable& table, const std::string& read) {
    std::vector<LiteralHit> out;
    for (std::uint32_t g = 0; g < table.genes.size(); ++g) {
        bool hit = false;
        for (const Slice& s : table.genes[g].slices)
            hit = hit || read.find(s.sequence) != std::string::npos;
        if (hit) out.push_back({g, testing::mark_literal(read, table.genes[g])});
    }
    return out;
}

std::string random_text(std::mt19937& rng, std::size_t n,
                        const std::vector<std::string>& alphabet) {
    std::string out;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (std::size_t i = 0; i < n; ++i) out += alphabet[pick(rng)];
    return out;
}

// Reads drawn from the genes, with changes, repeats and foreign text.
std::string random_read(std::mt19937& rng, const ReferenceGenes& genes,
                        const std::vector<std::string>& alphabet) {
    std::uniform_int_distribution<int> kind(0, 5);
    const std::string& g =
        genes[std::uniform_int_distribution<std::size_t>(0, genes.size() - 1)(rng)].sequence;
    // start stays below g.size(), so substr cannot throw, but a piece near the end is shorter than
    // len: from a gene of 50 bytes, start 45 and len 40 give 5 bytes. Offsets are in bytes, so a
    // cut may fall inside a multi-byte character and leave invalid UTF-8.
    auto piece = [&](std::size_t len) {
        const std::size_t start = std::uniform_int_distribution<std::size_t>(0, g.size() - 1)(rng);
        return g.substr(start, len);
    };
    switch (kind(rng)) {
        case 0:
            return random_text(rng, 60, alphabet);
        case 1:
            return piece(40) + piece(40);  // rearranged
        case 2:
            return piece(30) + piece(30) + piece(30);
        case 3: {
            std::string r = piece(80);
            if (r.size() > 10) r[r.size() / 2] = 'N';
            return r;
        }
        case 4:
            return piece(25) + random_text(rng, 5, alphabet) + piece(25);
        default:
            return piece(150);
    }
}

TEST(HitCollector, MatchesTheLiteralDefinitionOnRandomReads) {
    std::mt19937 rng(12345);
    const std::vector<std::vector<std::string>> alphabets = {
        {"A", "C", "G", "T"},
        {"A", "C", "G", "T", "a", "c", "N"},
        {"A", "C", "基", "T", "\U0001F600"},
        {"A", "C"},                   // repeats and overlaps everywhere
        {"A", "C", "G", "《", "》"},  // brackets among the letters
    };
    for (int round = 0; round < 60; ++round) {
        const auto& alphabet = alphabets[static_cast<std::size_t>(round) % alphabets.size()];
        ReferenceGenes genes;
        const int gene_count = 1 + round % 4;
        for (int g = 0; g < gene_count; ++g)
            genes.push_back(
                {"g" + std::to_string(g),
                 random_text(rng, 30 + static_cast<std::size_t>(rng() % 90), alphabet)});
        // These rounds use the plain ACGT alphabet, so byte 18 is a character boundary. At k = 18
        // both slices of dup equal the first slice of genes[0]: one read then hits two genes, and
        // the lower of dup's equal slices must take every place. At k = 21 its first slice spans
        // the join instead.
        if (round % 5 == 0)
            genes.push_back(
                {"dup", genes[0].sequence.substr(0, 18) + genes[0].sequence.substr(0, 18)});
        // The name is 28 letters of the same repeat as the sequence, so a marker of this gene
        // itself contains slice text. Replacing inside an earlier marker would give a different
        // result.
        if (round % 7 == 0)
            genes.push_back({"ACGTACGTACGTACGTACGTACGTACGT", "ACGTACGTACGTACGTACGTACGTACGTAC"});
        // A panel-sized reference, whose filters sample other stretches.
        if (round == 3 || round == 6)
            genes.push_back({"panel", random_text(rng, 400'000, {"A", "C", "G", "T"})});
        for (int k : {18, 21}) {
            const SliceTable table = cut_slices(genes, k);
            HitCollector collector(table);
            for (int r = 0; r < 200; ++r) {
                const std::string read = random_read(rng, genes, alphabet);
                // A new list per read: the header is always "@r" here, and a second hit with the
                // same gene and header would replace the first.
                HitReads hits;
                collector.search_read("@r", read, hits);
                const auto expected = literal_hits(table, read);
                ASSERT_EQ(hits.size(), expected.size()) << read;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    const HitRead& got = hits[i];
                    EXPECT_EQ(got.gene, expected[i].gene);
                    // Two opening brackets make a read linked. They may come from the read itself:
                    // in the last alphabet, one marker plus one 《 among the letters already counts
                    // two.
                    const bool linked = count_open_brackets(expected[i].marked) > 1;
                    EXPECT_EQ(got.linked, linked);
                    if (linked) {
                        EXPECT_EQ(got.marked, expected[i].marked) << read;
                    }
                    EXPECT_EQ(got.length, utf8::length(read));
                }
            }
        }
    }
}

// The other strand, code point by code point.
std::string plain_reverse_complement(const std::string& text) {
    // Splitting first keeps the bytes of a character in order when the sequence is reversed: A基C
    // becomes G基T, not a string of broken bytes.
    std::vector<std::string> points;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        utf8::next(text, at);
        points.push_back(text.substr(from, at - from));
    }
    // U maps to A but A maps to T, so applying this twice does not restore RNA: AACGU gives ACGTT,
    // which gives AACGT. Characters without an entry are copied as they are.
    const std::map<std::string, std::string> complement = {
        {"A", "T"}, {"T", "A"}, {"C", "G"}, {"G", "C"}, {"U", "A"},
        {"a", "t"}, {"t", "a"}, {"c", "g"}, {"g", "c"}, {"u", "a"}};
    std::string out;
    for (auto p = points.rbegin(); p != points.rend(); ++p) {
        const auto c = complement.find(*p);
        out += c == complement.end() ? *p : c->second;
    }
    return out;
}

// Searching both strands is searching the read, then its reverse complement as a read of its own
// under the header with the suffix; a forward search counts what that second search would link.
// A linked read marked again from its stored strand is what the search marked.
TEST(HitCollector, BothStrandsAreTheForwardSearchOfEachStrand) {
    std::mt19937 rng(777);
    const std::vector<std::vector<std::string>> alphabets = {
        {"A", "C", "G", "T"},
        {"A", "C", "G", "T", "U", "u", "a", "N"},
        {"A", "C", "基", "T", "G"},
        {"A", "T"},  // reverse complements of themselves everywhere
    };
    // Counts the reads that the filter holding both strands turned away, over all rounds. The end
    // of the test needs at least one, so that the check inside the loop has really run.
    std::size_t turned_away = 0;
    for (int round = 0; round < 40; ++round) {
        const auto& alphabet = alphabets[static_cast<std::size_t>(round) % alphabets.size()];
        ReferenceGenes genes;
        for (int g = 0; g < 1 + round % 3; ++g)
            genes.push_back(
                {"g" + std::to_string(g),
                 random_text(rng, 30 + static_cast<std::size_t>(rng() % 90), alphabet)});
        if (round == 5) genes.push_back({"panel", random_text(rng, 400'000, {"A", "C", "G", "T"})});
        for (int k : {18, 21}) {
            const SliceTable table = cut_slices(genes, k);
            HitCollector both(table, true, Strands::both);
            HitCollector forward(table, true, Strands::forward);
            HitCollector both_unmarked(table, false, Strands::both);
            // A forward search whose filter holds both strands: the same hits, and a read it
            // turns away holds no slice on either strand.
            HitCollector forward_filtering_both(table, true, Strands::forward, FilterStrands::both);
            SearchScratch filtering_both = forward_filtering_both.scratch();
            RemarkScratch scratch;
            std::string marked_again;
            std::vector<std::uint32_t> reverse_only(table.genes.size());
            std::string reads;
            for (int r = 0; r < 200; ++r) {
                std::string read = random_read(rng, genes, alphabet);
                // The line reader lets no other read through.
                while (!utf8::is_valid(read) || read.empty())
                    read = random_read(rng, genes, alphabet);
                if (rng() % 2) read = plain_reverse_complement(read);
                reads += "@r" + std::to_string(r) + "\n" + read + "\n";
                const std::string reversed = plain_reverse_complement(read);
                HitReads got;
                both.search_read("@r", read, got);
                HitReads expected;
                forward.search_read("@r", read, expected);
                // Appended to the forward hits. The /rc header makes a different key, so a gene
                // hit on both strands keeps two entries.
                forward.search_read("@r/rc", reversed, expected);
                HitReads unmarked;
                both_unmarked.search_read("@r", read, unmarked);
                HitReads forward_only, forward_filtered;
                forward.search_read("@r", read, forward_only);
                forward_filtering_both.search("@r", read, false, forward_filtered, {},
                                              filtering_both);
                ASSERT_EQ(forward_filtered.size(), forward_only.size()) << read;
                for (std::size_t i = 0; i < forward_only.size(); ++i) {
                    EXPECT_EQ(forward_filtered[i].gene, forward_only[i].gene);
                    EXPECT_EQ(forward_filtered[i].marked, forward_only[i].marked);
                }
                // Set by the search above through the scratch it was given. The filter may let a
                // read without hits pass, but a read it turns away must hold no slice on either
                // strand.
                if (filtering_both.turned_away) {
                    ++turned_away;
                    EXPECT_TRUE(literal_hits(table, read).empty() &&
                                literal_hits(table, reversed).empty())
                        << read;
                }
                ASSERT_EQ(got.size(), expected.size()) << read;
                ASSERT_EQ(unmarked.size(), got.size()) << read;
                for (std::size_t i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].header, expected[i].header);
                    EXPECT_EQ(got[i].sequence, expected[i].sequence);
                    EXPECT_EQ(got[i].gene, expected[i].gene);
                    EXPECT_EQ(got[i].marked, expected[i].marked);
                    EXPECT_EQ(got[i].linked, expected[i].linked);
                    // A run keeps only whether a read is linked and marks it again for its gene.
                    EXPECT_EQ(unmarked[i].linked, got[i].linked);
                    if (!got[i].linked) continue;
                    // The stored sequence is already the strand that hit, so a /rc hit is marked
                    // from the reversed text without turning it again.
                    both_unmarked.mark_again(got[i].sequence, got[i].gene, scratch, marked_again);
                    EXPECT_EQ(marked_again, got[i].marked) << read;
                }
                // Of every kReverseStrandSampling-th read: linked as its reverse complement,
                // holding none of the gene's slices forward.
                const auto forward_hits = literal_hits(table, read);
                // r starts at 0, so the first sampled read is r = kReverseStrandSampling - 1. The
                // other reads add nothing to the expected counts.
                if ((r + 1) % kReverseStrandSampling != 0) continue;
                for (const LiteralHit& hit : literal_hits(table, reversed)) {
                    // One forward slice is enough to leave the gene out, linked or not, while the
                    // reverse side needs more than one bracket to count.
                    const bool forward_too =
                        std::any_of(forward_hits.begin(), forward_hits.end(),
                                    [&](const LiteralHit& f) { return f.gene == hit.gene; });
                    if (!forward_too && count_open_brackets(hit.marked) > 1)
                        ++reverse_only[hit.gene];
                }
            }
            testing::TempFolder folder;
            folder.write("r.fq", reads);
            LineReader lines(Workspace(folder.path()).open_input("r.fq"));
            HitReads counted;
            // This collector has already searched the same reads singly through search_read; its
            // counts must still be those of the file alone.
            forward.collect(lines, counted);
            EXPECT_EQ(forward.reverse_only_reads(), reverse_only);
            LineReader again(Workspace(folder.path()).open_input("r.fq"));
            HitReads counted_again;
            forward_filtering_both.collect(again, counted_again);
            EXPECT_EQ(forward_filtering_both.reverse_only_reads(), reverse_only);
        }
    }
    EXPECT_GT(turned_away, 0u);
}

TEST(ReverseComplement, LettersCaseAndOtherCharacters) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},           {"ACGT", "ACGT"},   {"AACGU", "ACGTT"},
        {"acgtu", "aacgt"}, {"ANNGx", "xCNNT"}, {"A基C\U0001F600G", "C\U0001F600G基T"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reverse_complement(c.text), c.expected) << c.text;
        // Runs the table against the plain version too, so the reference that the random test
        // relies on is itself checked.
        EXPECT_EQ(plain_reverse_complement(c.text), c.expected) << c.text;
    }
}

TEST(Marking, OrderRulesOfTheLiteralReplacement) {
    // Markers follow the read, not the slice numbers; of two equal slices the lower takes every
    // place.
    const ReferenceGenes genes = {{"G", "AAAAAAAAAAAAAAAAAACCCCCCCCCCCCCCCCCCGGGGGGGGGGGGGGGGGG"},
                                  {"H", "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"}};
    const SliceTable table = cut_slices(genes, 18);
    HitCollector collector(table);
    HitReads hits;
    // The gene is cut into slices of 18 A, 18 C and 18 G, numbered 1 to 3. The read holds the
    // third, then the second.
    collector.search_read("@r", "xGGGGGGGGGGGGGGGGGGCCCCCCCCCCCCCCCCCCy", hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].marked, "x《G<3》《G<2》y");  // read order, not slice order
    HitReads twice;
    // Slices 1 and 2 of H are both 18 T. Slice 1 takes letters 1 to 18 and 19 to 36, the last four
    // stay, and slice 2 finds no place left.
    collector.search_read("@r", std::string(40, 'T'), twice);
    EXPECT_EQ(twice[0].marked, "《H<1》《H<1》TTTT");
}

TEST(HitReads, RepeatedHitKeyKeepsFirstPlaceWithNewerRead) {
    const ReferenceGenes genes = {{"G", "ACGTTGCAACGTTGCAAC"}, {"H", "TTTTTGGGGGCCCCCAAA"}};
    const SliceTable table = cut_slices(genes, 18);
    HitCollector collector(table);
    HitReads hits;
    collector.search_read("@a", "ACGTTGCAACGTTGCAAC", hits);
    collector.search_read("@b", "TTTTTGGGGGCCCCCAAAACGTTGCAACGTTGCAAC", hits);
    // Same gene and header as the first read, so the entry at place 0 is overwritten and the list
    // stays at three. This read holds the slice twice, which turns linked on as well.
    collector.search_read("@a", "ACGTTGCAACGTTGCAACACGTTGCAACGTTGCAAC", hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].header, "@a");
    EXPECT_EQ(hits[0].sequence, "ACGTTGCAACGTTGCAACACGTTGCAACGTTGCAAC");
    EXPECT_TRUE(hits[0].linked);
    EXPECT_EQ(hits[1].gene, 0u);  // "@b" hits G first, in reference order
    EXPECT_EQ(hits[2].gene, 1u);
}

// Against a plain map of keys to places, through many growths of the table: every header for
// two genes, and repeats that come long after the first, or right after it.
TEST(HitReads, KeepsOrderAndReplacesThroughGrowth) {
    std::mt19937 rng(21);
    HitReads hits;
    std::map<std::pair<std::uint32_t, std::string>, std::size_t> place;
    std::vector<std::string> expected;  // the sequence each place holds
    std::vector<std::string> headers, sequences;
    for (int i = 0; i < 20'000; ++i) {
        // The first 101 headers are all new, so a repeat has something to pick from; after that
        // about one in four repeats.
        const bool repeat = i > 100 && rng() % 4 == 0;
        headers.push_back(repeat ? headers[rng() % headers.size()] : "@r" + std::to_string(i));
        sequences.push_back("S" + std::to_string(i));
    }
    for (std::size_t i = 0; i < headers.size(); ++i) {
        hits.begin_read(headers[i], sequences[i]);
        for (const auto gene : {std::uint32_t{3}, static_cast<std::uint32_t>(i % 7)}) {
            if (gene == 3 && i % 7 == 3) continue;
            hits.add(gene, 1, "", false);
            // A new key gets the next free place, which is expected.size() before it grows; a
            // known key keeps its old place. The newest sequence then overwrites whatever that
            // place held.
            const auto [it, added] = place.try_emplace({gene, headers[i]}, expected.size());
            if (added) expected.emplace_back();
            expected[it->second] = sequences[i];
        }
    }
    ASSERT_EQ(hits.size(), expected.size());
    for (const auto& [key, at] : place) {
        ASSERT_EQ(hits[at].gene, key.first);
        ASSERT_EQ(hits[at].header, key.second);
        ASSERT_EQ(hits[at].sequence, expected[at]);
    }
}

}  // namespace
}  // namespace genestitch
