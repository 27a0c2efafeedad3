#include "report/conclusions.hpp"

#include <gtest/gtest.h>

#include "report/html_report.hpp"
#include "report/number_text.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// A gene of ten 12-nt slices; changes are substitutions of one slice's first base, written
// "A", "B", ... by the slice they stand in.
const std::string kCds =
    "ATGAAACCCGGGTTTAAACCCGGGTTTAAACCCGGGTTTAAACCCGGGTTTAAACCCGGGTTTAAACCCGGGTTTAAACCCGGGTTTAAAC"
    "CCGGGTTTAAACCCGGGTTTAAACCCTAA";

struct Change {
    std::string name;  // one letter
    int slice;         // 1-based
    int mutant, reference;
    bool out_of_frame = false;
};

struct Together {
    std::string a, b;
    int reads;
};

struct RecordOf {
    std::string changes;  // letters; "" for the reference
    bool reliable = true;
};

GeneTrack track_of(const std::string& file, const std::vector<Change>& changes,
                   const std::vector<RecordOf>& records, const std::vector<Together>& together,
                   std::int64_t read_length = 150, PassKind pass = PassKind::first) {
    GeneTrack t;
    t.gene_id = "g 基因";
    t.file_name = file;
    t.k = pass == PassKind::first ? 18 : 21;
    t.pass = pass;
    t.read_length = read_length;
    t.linked_reads = 100;
    t.assembled = true;
    t.cds = kCds;
    for (std::size_t s = 0; s < 10; ++s) t.slice_starts.push_back(12 * s);
    t.slice_starts.push_back(kCds.size());
    t.slice_reads.assign(10, 100);
    t.slice_reads[4] = 80;
    // Keys by slice, as the search writes them; records name their changes by letter.
    const auto key_of = [&](const std::string& name) {
        for (const Change& c : changes)
            if (c.name == name)
                return "g<" + std::to_string(c.slice) + "-" + std::to_string(c.slice);
        return std::string("g<0-0");
    };
    for (const Change& c : changes) {
        ReportedMutation m;
        m.key = key_of(c.name);
        const auto begin = static_cast<std::size_t>(12 * (c.slice - 1));
        m.cds_begin = begin;
        m.cds_end = begin + 12;
        m.sequence = (c.out_of_frame ? "CC" : "C") + kCds.substr(begin + 1, 11);
        m.notation.dna = "c." + std::to_string(begin + 1) + c.name;
        m.evidence = MutationEvidence(c.mutant, c.reference);
        m.out_of_frame = c.out_of_frame;
        m.searched = !c.out_of_frame;
        t.mutations.push_back(m);
    }
    const std::size_t n = changes.size();
    t.together.assign(n * n, 0);
    const auto index = [&](const std::string& name) {
        for (std::size_t i = 0; i < n; ++i)
            if (changes[i].name == name) return i;
        return n;
    };
    for (const Together& p : together) {
        t.together[index(p.a) * n + index(p.b)] = p.reads;
        t.together[index(p.b) * n + index(p.a)] = p.reads;
    }
    int number = 0;
    for (const RecordOf& r : records) {
        ReportedRecord record;
        record.name = file + "_" + std::to_string(++number);
        record.reliable = r.reliable;
        record.grade = r.reliable ? "覆盖度好" : "覆盖度一般";
        record.mutant = !r.changes.empty();
        for (const char c : r.changes) record.mutation_keys.push_back(key_of(std::string(1, c)));
        t.records.push_back(record);
    }
    return t;
}

RunReport report_with(std::vector<GeneTrack> tracks) {
    RunReport report;
    for (const GeneTrack& t : tracks)
        if (std::none_of(report.files.begin(), report.files.end(),
                         [&](const ReportedFile& f) { return f.name == t.file_name; }))
            report.files.push_back({t.file_name, 100, {}, 100, 0, false});
    report.tracks = std::move(tracks);
    return report;
}

// "wt 0.50, AB 0.50": each listed sequence by its changes' letters and its share.
std::string listing(const GeneConclusion& c) {
    std::string out;
    for (const ConcludedSequence& s : c.sequences) {
        std::string name;
        for (const std::string& change : s.changes) name += change.back();
        out += (out.empty() ? "" : ", ") + (name.empty() ? "wt" : name) + " " +
               formatted("%.2f", s.fraction) + (s.linkage_unconfirmed ? "?" : "");
    }
    return out;
}

// What a sample holds: the shares of its molecules, from the changes' shares and what the reads
// show of them together.
TEST(Conclusions, TheSequencesTheReadsShow) {
    const struct {
        const char* what;
        std::vector<Change> changes;
        std::vector<Together> together;
        std::int64_t read_length;
        std::string expected;
        std::vector<RecordOf> records = {{""}, {"A"}, {"B"}, {"AB"}};
    } cases[] = {
        {"one molecule with both",
         {{"A", 2, 50, 50}, {"B", 4, 50, 50}},
         {{"A", "B", 40}},
         150,
         "wt 0.50, AB 0.50"},
        {"B only on molecules with A",
         {{"A", 2, 50, 50}, {"B", 4, 10, 90}},
         {{"A", "B", 10}},
         150,
         "wt 0.50, AB 0.10, A 0.40"},
        {"apart", {{"A", 2, 30, 70}, {"B", 4, 10, 90}}, {}, 150, "wt 0.60, A 0.30, B 0.10"},
        {"too few reads together",
         {{"A", 2, 30, 70}, {"B", 4, 30, 70}},
         {{"A", "B", 2}},
         150,
         "wt 0.40, A 0.30, B 0.30"},
        {"too far for a read, shares agree",
         {{"A", 1, 50, 50}, {"B", 9, 45, 55}},
         {},
         60,
         "wt 0.55, AB 0.45?"},
        {"too far for a read, shares agree, no record holds both",
         {{"A", 1, 50, 50}, {"B", 9, 45, 55}},
         {},
         60,
         "wt 0.55, AB 0.45?",
         {{""}, {"A"}, {"B"}}},
        {"too far for a read, shares differ",
         {{"A", 1, 50, 50}, {"B", 9, 10, 90}},
         {},
         60,
         "wt 0.40, A 0.50, B 0.10"},
        {"a sequencing error", {{"A", 2, 1, 199}}, {}, 150, "wt 1.00"},
        {"throughout", {{"A", 2, 100, 0}}, {}, 150, "A 1.00"},
        {"a share of what a combination leaves, too small to stand alone",
         {{"A", 2, 52, 48}, {"B", 4, 48, 52}},
         {{"A", "B", 40}},
         150,
         "wt 0.52, AB 0.48"},
    };
    for (const auto& c : cases) {
        const RunReport report =
            report_with({track_of("r.fq", c.changes, c.records, c.together, c.read_length)});
        const auto conclusions = conclusions_of(report, samples_of(report));
        ASSERT_EQ(conclusions.size(), 1u) << c.what;
        EXPECT_EQ(listing(conclusions[0]), c.expected) << c.what;
    }
}

// Each sequence is the reference with its changes; a frameshift, never assembled, is built so
// too; a real change graded fair (not in the reliable file) is listed all the same, and the
// reliable records the listing leaves out say why.
TEST(Conclusions, SequencesRecordsAndWhatIsLeftOut) {
    const RunReport report = report_with({track_of(
        "r.fq", {{"A", 2, 50, 50}, {"B", 4, 50, 50}, {"E", 6, 1, 199}, {"F", 8, 40, 60, true}},
        {{""}, {"A"}, {"B", false}, {"AB", false}, {"E"}}, {{"A", "B", 40}})});
    const GeneConclusion c = conclusions_of(report, samples_of(report))[0];
    ASSERT_EQ(listing(c), "wt 0.10, AB 0.50, F 0.40");
    EXPECT_EQ(c.sequences[0].sequence, kCds);
    std::string both = kCds;
    both[12] = 'C';
    both[36] = 'C';
    EXPECT_EQ(c.sequences[1].sequence, both);
    EXPECT_FALSE(c.sequences[1].reliable);
    EXPECT_EQ(c.sequences[1].record, "r.fq_4");
    EXPECT_EQ(c.sequences[2].sequence, kCds.substr(0, 84) + "CC" + kCds.substr(85));
    EXPECT_TRUE(c.sequences[2].frameshift);
    EXPECT_TRUE(c.sequences[2].record.empty());
    // Of the reliable ones; any other record is asked about by its keys.
    ASSERT_EQ(c.left_out.size(), 2u);
    EXPECT_EQ(c.left_out[0].name, "r.fq_2");
    EXPECT_EQ(c.left_out[0].reason, "reads未显示它单独存在：其突变已归入含更多突变的序列");
    EXPECT_EQ(c.left_out[1].name, "r.fq_5");
    EXPECT_EQ(c.left_out[1].reason, "含可能是测序错误的突变");
    EXPECT_EQ(conclusion_of_record(c, {"g<4-4"}),
              "未列入：reads未显示它单独存在：其突变已归入含更多突变的序列");
    EXPECT_EQ(conclusion_of_record(c, {"g<2-2", "g<4-4"}), "列入");
    EXPECT_EQ(conclusion_of_record(c, {"g<6-6"}), "未列入：含可能是测序错误的突变");
    EXPECT_EQ(conclusion_of_record(c, {}), "列入");
    EXPECT_EQ(c.sequences[0].depth, 100);  // the least depth at a real change
}

// The page's conclusions: per sample and gene the listed sequences, whether the reliable file
// holds each mutant and why not, and the reliable records the listing leaves out; linked from
// the top.
TEST(Conclusions, ThePageSaysWhatTheReliableFileHoldsAndWhy) {
    RunReport report = report_with(
        {track_of("r.fq", {{"A", 2, 50, 50}, {"E", 6, 1, 199}}, {{""}, {"A", false}, {"E"}}, {})});
    report.reference = "genes.fa";
    const std::string page = render_report(report);
    EXPECT_TRUE(contains(page, "<a href=\"00_结论序列.fa\">")) << page;
    EXPECT_TRUE(contains(page, "<li>c.13A (50 %，深度100)</li>")) << page;
    EXPECT_TRUE(contains(page, "<li>不在较可靠文件中：覆盖度一般（")) << page;
    EXPECT_TRUE(contains(
        page,
        "较可靠文件中有1条记录未列入结论序列（含可能是测序错误的突变）：<small>r.fq_3</small>"))
        << page;
    EXPECT_TRUE(contains(page, "<td>否</td><td>列入</td>")) << page;
}

// The files of one sample are summed: R1 and R2 alone have too few reads for a verdict, together
// they show the change; the depth of a gene without a real change is its thinnest slice's.
TEST(Conclusions, PairedFilesAreOneSample) {
    const RunReport report = report_with({track_of("s_R1.fq", {{"A", 2, 2, 8}}, {{""}, {"A"}}, {}),
                                          track_of("s_R2.fq", {{"A", 2, 2, 8}}, {{""}, {"A"}}, {}),
                                          track_of("t.fq", {}, {{""}}, {})});
    const auto conclusions = conclusions_of(report, samples_of(report));
    ASSERT_EQ(conclusions.size(), 2u);
    EXPECT_EQ(listing(conclusions[0]), "wt 0.80, A 0.20");
    EXPECT_EQ(conclusions[0].sequences[1].depth, 20);
    EXPECT_EQ(listing(conclusions[1]), "wt 1.00");
    EXPECT_EQ(conclusions[1].sequences[0].depth, 80);
}

// The file: one record per sequence, the first pass's, each saying whether the verification pass
// shows the same sequence, then those only the verification pass shows.
TEST(Conclusions, TheFileNamesGeneSampleChangesShareDepthAndVerification) {
    const std::vector<RecordOf> records = {{""}, {"A"}, {"B"}};
    const RunReport report =
        report_with({track_of("s_1.fq", {{"A", 2, 50, 50}, {"B", 4, 10, 90}}, records, {}),
                     track_of("s_1.fq", {{"A", 2, 50, 50}, {"C", 6, 10, 90}}, {{""}, {"A"}, {"C"}},
                              {}, 150, PassKind::verification)});
    const std::string fa = render_conclusion_sequences(report);
    const auto lines = lines_of(fa);
    ASSERT_EQ(lines.size(), 8u) << fa;
    EXPECT_EQ(lines[0], ">s_1|g|1 基因=g 基因 样品=s_1 野生型 比例=0.4000 深度=100 验证轮确认");
    EXPECT_EQ(lines[1], kCds);
    EXPECT_EQ(lines[2], ">s_1|g|2 基因=g 基因 样品=s_1 c.13A 比例=0.5000 深度=100 验证轮确认");
    EXPECT_EQ(lines[4], ">s_1|g|3 基因=g 基因 样品=s_1 c.37B 比例=0.1000 深度=100 验证轮未见");
    EXPECT_EQ(lines[6], ">s_1|g|4 基因=g 基因 样品=s_1 c.61C 比例=0.1000 深度=100 仅验证轮");
}

}  // namespace
}  // namespace genestitch
