#include "evidence/gene_track.hpp"

#include <gtest/gtest.h>

#include <random>

#include "assembly/reference_assembly.hpp"
#include "support/genes.hpp"
#include "support/literal_paths.hpp"

namespace genestitch {
namespace {

// A read of gene "G": runs of its slices' markers from random starts, with gaps, foreign letters
// and now and then a marker out of order.
std::string random_read(std::mt19937& rng, int slices) {
    std::string read;
    int at = 1 + static_cast<int>(rng() % static_cast<unsigned>(slices));
    for (int piece = 0, pieces = 1 + static_cast<int>(rng() % 3); piece < pieces; ++piece) {
        for (int run = 1 + static_cast<int>(rng() % 6); run > 0 && at <= slices; --run)
            read += marker(slice_key("G", at++));
        read += rng() % 2 ? "ACGT" : "";
        at += static_cast<int>(rng() % 3);
        if (rng() % 8 == 0) at = 1 + static_cast<int>(rng() % static_cast<unsigned>(slices));
    }
    return read;
}

// The reference at a mutation's place: its slices with one flanking slice on each side where
// there is one; an insertion before slice a is slices a-1 and a. A changed start or end (a region
// from slice 1, or to the last) takes two slices on its inner side, as its mutant reads must.
std::string reference_chain(long long a, long long b, int slices) {
    const bool start = a == 1 && b >= a && b < slices;
    const bool end = b == slices && a > 1 && b >= a;
    const long long first = std::max(1LL, a - (end ? 2 : 1));
    const long long last = std::min<long long>(slices, b + (start ? 2 : 1));
    std::string chain;
    for (long long i = first; i <= last; ++i) chain += marker(slice_key("G", i));
    return chain;
}

TEST(MutationEvidence, ReferenceReadsAreTheReadsHoldingTheReferenceAtThePlace) {
    std::mt19937 rng(23);
    for (int round = 0; round < 100; ++round) {
        const int slices = 2 + round % 15;
        const GeneSlices gene = testing::numbered_gene("G", slices);
        std::vector<std::string> texts;
        for (int r = 0, reads = static_cast<int>(rng() % 40); r < reads; ++r)
            texts.push_back(random_read(rng, slices));
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        Selection selection;
        std::vector<std::pair<long long, long long>> places;
        for (int m = 0; m < 6; ++m) {
            const long long a = 1 + static_cast<long long>(rng() % static_cast<unsigned>(slices));
            const long long b =
                a - 1 + static_cast<long long>(rng() % static_cast<unsigned>(slices - a + 2));
            const std::string key = region_key("G", a, b);
            if (selection.table.contains(key)) continue;
            selection.table.set(key, "T");
            selection.support[key] = static_cast<int>(rng() % 50);
            places.emplace_back(a, b);
        }
        const GeneTrack track =
            track_of_gene({gene, "r.fq", 18, PassKind::first, 150}, views.size(),
                          slice_chain_support(gene, views), CoverageGrade{}, selection);
        ASSERT_EQ(track.mutations.size(), places.size());
        for (const auto& [a, b] : places) {
            const std::string key = region_key("G", a, b);
            const auto m = std::find_if(track.mutations.begin(), track.mutations.end(),
                                        [&](const ReportedMutation& x) { return x.key == key; });
            ASSERT_NE(m, track.mutations.end());
            EXPECT_EQ(m->evidence.reference,
                      testing::reads_holding(views, reference_chain(a, b, slices), 1 << 30))
                << key << " of " << slices;
            EXPECT_EQ(m->evidence.mutant, selection.support[key]);
        }
    }
}

// The entries the combination cap leaves out are in the report too; real mutations come first.
TEST(MutationEvidence, CutEntriesAreReportedAndRealOnesComeFirst) {
    const GeneSlices gene = testing::numbered_gene("G", 6);
    std::vector<std::string> texts(200, "");
    for (std::string& text : texts)
        for (int i = 1; i <= 6; ++i) text += marker(slice_key("G", i));
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    Selection selection;
    selection.table.set(region_key("G", 2, 2), "C");
    selection.support[region_key("G", 2, 2)] = 2;  // 2 of 202: an error
    selection.table.set(region_key("G", 4, 4), "C");
    selection.support[region_key("G", 4, 4)] = 40;  // 40 of 240: real
    selection.cut.push_back({region_key("G", 5, 5), "A", 30});
    const GeneTrack track =
        track_of_gene({gene, "r.fq", 18, PassKind::first, 150}, views.size(),
                      slice_chain_support(gene, views), CoverageGrade{}, selection);
    ASSERT_EQ(track.mutations.size(), 3u);
    EXPECT_EQ(track.mutations[0].key, region_key("G", 4, 4));
    EXPECT_EQ(track.mutations[1].key, region_key("G", 5, 5));
    EXPECT_FALSE(track.mutations[1].searched);
    EXPECT_EQ(track.mutations[2].key, region_key("G", 2, 2));
    EXPECT_EQ(track.mutations[2].evidence.verdict(), MutationVerdict::likely_error);
    EXPECT_EQ(track.mutations[0].evidence.depth(), 240);
}

// What the reads say of a record's combination, from which reads carry which mutations together.
TEST(RecordSupport, Verdicts) {
    GeneTrack track;
    track.k = 18;
    track.read_length = 150;
    const auto mutation = [&](const char* key, std::size_t begin, MutationEvidence evidence) {
        ReportedMutation m;
        m.key = key;
        m.cds_begin = begin;
        m.cds_end = begin + 1;
        m.evidence = evidence;
        track.mutations.push_back(m);
    };
    mutation("G<2-2", 20, {40, 60});   // real
    mutation("G<3-3", 40, {40, 60});   // real, 20 nt from the first
    mutation("G<4-4", 60, {40, 60});   // real, 40 nt from the first
    mutation("G<5-5", 80, {2, 400});   // an error
    mutation("G<9-9", 500, {40, 60});  // real, too far for one read
    // Reads carrying G<2-2 and G<3-3 together (five), G<2-2 and G<4-4 (two), G<3-3 alone.
    WorkingCopy copy;
    const auto read = [&](std::initializer_list<const char*> keys, int times) {
        MarkedRead marked{"ACGT", {}};
        for (const char* key : keys) {
            const auto begin = static_cast<std::uint32_t>(marked.text.size());
            marked.text += marker(key);
            marked.markers.push_back({begin, static_cast<std::uint32_t>(marked.text.size())});
            marked.text += "ACGT";
        }
        for (int i = 0; i < times; ++i) copy.reads.push_back(marked);
    };
    read({"G<2-2", "G<3-3"}, 5);
    read({"G<2-2", "G<4-4"}, 2);
    read({"G<3-3"}, 4);
    read({"G<5-5", "G<2-2"}, 3);
    const std::vector<std::string> keys = {"G<2-2", "G<3-3", "G<4-4", "G<5-5", "G<9-9"};
    const MutationLinks links(carried_mutations(copy, keys), keys);
    EXPECT_EQ(links.both("G<2-2", "G<3-3"), 5);
    EXPECT_EQ(links.both("G<3-3", "G<4-4"), 0);
    const struct {
        std::vector<std::string> keys;
        const char* verdict;
    } cases[] = {
        {{"G<2-2"}, "有reads支持"},
        {{"G<2-2", "G<3-3"}, "有reads支持"},
        {{"G<3-3", "G<4-4"}, "组合未见于同一reads"},
        {{"G<2-2", "G<5-5"}, "含可能是测序错误的突变"},
        {{"G<2-2", "G<4-4"}, "同时携带的reads不足3条"},
        {{"G<2-2", "G<9-9"}, "距离超过读长，无法判断连锁"},
        {{"G<2-2", "G<3-3", "G<9-9"}, "距离超过读长，无法判断连锁"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(record_support(track, c.keys, links), c.verdict) << c.keys.size();
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

// Both mates of a fragment name it alike, whatever strand either was searched on.
TEST(FragmentName, MatesShareIt) {
    const struct {
        const char* header;
        const char* fragment;
    } cases[] = {
        {"@frag7/1", "frag7"},
        {"@frag7/2 1:N:0", "frag7"},
        {"@frag7/2/rc", "frag7"},
        {"@A00123:8:H7:1:1101:1000:2000 1:N:0:ACGT", "A00123:8:H7:1:1101:1000:2000"},
        {"@A00123:8:H7:1:1101:1000:2000 2:N:0:ACGT/rc", "A00123:8:H7:1:1101:1000:2000"},
        {"@r/3", "r/3"},
    };
    for (const auto& c : cases) EXPECT_EQ(fragment_name(c.header), c.fragment) << c.header;
}

// Stops inside the reference under the run's code, and the codes reading TGA as Trp under which
// there are none.
TEST(GeneTrackOfCode, InternalStopsAndTheCodesThatReadThroughThem) {
    const struct {
        const char* cds;
        int code;
        std::size_t stops;
        std::vector<int> without;
    } cases[] = {
        {"ATGAAATAA", 1, 0, {}},        {"ATGTGGTGATGATAA", 1, 2, {2, 4, 5}},
        {"ATGAGATGATAA", 1, 1, {4, 5}},  // AGA: a stop in vertebrate mitochondria
        {"ATGAGATGATAA", 2, 1, {4, 5}}, {"ATGATATGATAA", 4, 0, {}},
        {"ATGTAGTAA", 1, 1, {}},  // TAG stops in every one of them
        {"ATGTGATA", 1, 0, {}},   // no whole number of codons
    };
    for (const auto& c : cases) {
        GeneSlices gene{"G", {}, {}};
        gene.add_slice(slice_key("G", 1), c.cds);
        GeneInPass in_pass{gene, "r.fq", 18, PassKind::first, 150};
        in_pass.genetic_code = *GeneticCode::of_id(c.code);
        const GeneTrack track =
            track_of_gene(in_pass, 0, slice_chain_support(gene, {}), CoverageGrade{}, Selection{});
        EXPECT_EQ(track.internal_stops, c.stops) << c.cds << " " << c.code;
        EXPECT_EQ(track.codes_without_internal_stops, c.without) << c.cds << " " << c.code;
    }
}

}  // namespace
}  // namespace genestitch
