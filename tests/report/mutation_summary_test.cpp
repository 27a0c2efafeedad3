#include "report/mutation_summary.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "report/slice_findings.hpp"
#include "support/change_tracks.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

constexpr std::string_view kGene = "ATGAAACCCTAA";

AlleleCall call_of(const Change& change, std::uint32_t reads, bool real) {
    AlleleCall call;
    call.change = change;
    call.counts.reads = reads;
    call.counts.fragments = reads;
    call.counts.forward = reads;
    call.depth = 40;
    call.fragments = 40;
    call.share = reads / 40.0;
    call.verdict.real = real;
    call.verdict.error_tail = {real ? 1e-20 : 0.3, TailSide::exact};
    return call;
}

std::size_t rows_with(const std::string& tsv, const std::string& part) {
    const auto rows = lines_of(tsv);
    return static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [&](const std::string& row) { return contains(row, part); }));
}

// The mutation table: a row per judged allele of a sample's gene, as its pileup counts it, with
// what the slices wrote of the same change where they did.
TEST(MutationSummary, ARowPerJudgedAlleleWithWhatTheSlicesWrote) {
    RunReport report = report_of({"g"}, {"s_R1.fq", "s_R2.fq"});
    static const std::string gene = "ATGAAACCCTAA";
    AlleleCounts a_to_g;
    a_to_g.reads = 30;
    a_to_g.fragments = 25;
    a_to_g.forward = 21;
    a_to_g.reverse = 9;
    a_to_g.quality_sum = 30 * 35;
    a_to_g.with_quality = 30;
    AlleleVerdict real;
    real.error_tail = {1.5e-40, TailSide::exact};
    real.real = true;
    real.strand_bias_p = 0.5;
    AlleleVerdict error;
    error.error_tail = {0.2, TailSide::exact};
    error.strand_bias_p = 1e-5;
    error.strand_bias = true;
    AlleleCounts deletion;
    deletion.reads = 2;
    deletion.fragments = 2;
    deletion.forward = 2;
    report.alleles = {{"s",
                       "g",
                       gene,
                       {{{ChangeKind::substitution, 4, 5, "G"}, a_to_g, 80, 70, 0.375, real},
                        {{ChangeKind::deletion, 6, 9, ""}, deletion, 80, 70, 0.025, error}}},
                      {"other", "g", gene, {}}};
    const std::string tsv = render_mutation_summary(report);
    const auto rows = lines_of(tsv);
    ASSERT_EQ(rows.size(), 3u) << tsv;
    EXPECT_EQ(rows[1],
              "s\tg\t5\tA\tG\t替换\tc.5A>G\tp.(Lys2Arg)\t错义 missense\t80\t30\t25\t0.3750\t35.0\t"
              "21\t9\t1.5e-40\t0.5\t真实突变（少数）\tg<1-1@G");
    EXPECT_EQ(rows[2],
              "s\tg\t7\tCCC\t-\t缺失\tc.7_9del\tp.(Pro3del)\t框内缺失 in-frame deletion\t80\t2\t2\t"
              "0.0250\t-\t2\t0\t0.2\t1e-05\t可能是测序错误（链偏倚）\t-");
}

// What only the slices found is a row of its own, unless the pileup shows it (then its row
// names the slices' text) or a real allele of the pileup lies inside it, written with it.
TEST(MutationSummary, TheSlicesOwnRowsOnlyWhereThePileupLacksTheChange) {
    const Change same{ChangeKind::substitution, 4, 5, "G"},
        other{ChangeKind::substitution, 4, 5, "C"};
    const struct {
        const char* name;
        std::vector<AlleleCall> calls;
        std::size_t slice_rows;
    } cases[] = {
        {"no allele at the place", {}, 1},
        {"the same change", {call_of(same, 30, true)}, 0},
        {"a real allele inside it", {call_of(other, 30, true)}, 0},
        {"an error inside it", {call_of(other, 3, false)}, 1},
    };
    for (const auto& c : cases) {
        RunReport report = report_of({"g"}, {"r.fq"});
        report.alleles = {{"r", "g", kGene, c.calls}};
        const std::string tsv = render_mutation_summary(report);
        EXPECT_EQ(rows_with(tsv, "\t切片法\t"), c.slice_rows) << c.name << "\n" << tsv;
        EXPECT_EQ(lines_of(tsv).size(), 1 + c.calls.size() + c.slice_rows) << c.name;
        if (c.slice_rows == 0) continue;
        const std::string row = lines_of(tsv).back();
        EXPECT_TRUE(
            row.starts_with("r\tg\t5\tA\tG\t切片法\tc.5A>G\tp.(Lys2Arg)\t错义 "
                            "missense\t40\t30\t-\t0.7500\t-\t-\t-\t"))
            << row;
        EXPECT_TRUE(row.ends_with("\t-\t真实突变（主要）（仅切片法）\tg<1-1@G")) << row;
    }
}

// At a gene's end the placement clips most reads that hold a text, and keeps a part of it at a
// share far below the text's: the text is the change there, a row of its own and a changed end for
// the answer, unless the pileup's allele inside it has half the text's share.
TEST(MutationSummary, AChangedEndOverThePartThePileupKept) {
    const Change part{ChangeKind::substitution, 4, 5, "C"};
    const struct {
        const char* name;
        std::uint32_t part_reads;  // of 40; the text has 30 of 40
        std::size_t slice_rows;
    } cases[] = {{"a part at 5 %", 2, 1}, {"a part at 50 %", 20, 0}};
    for (const auto& c : cases) {
        RunReport report = report_of({"g"}, {"r.fq"});
        GeneTrack& track = report.tracks.front();
        track.pass = PassKind::first;
        ReportedMutation& end = track.mutations.front();
        end.cds_begin = 3;
        end.cds_end = 12;
        end.sequence = "ACACCCTAA";
        report.alleles = {{"r", "g", kGene, {call_of(part, c.part_reads, true)}}};
        const std::string tsv = render_mutation_summary(report);
        EXPECT_EQ(rows_with(tsv, "\t切片法\t"), c.slice_rows) << c.name << "\n" << tsv;
        add_changed_ends(report);
        ASSERT_EQ(report.alleles.front().changed_ends.size(), c.slice_rows) << c.name;
        if (c.slice_rows == 1) {
            EXPECT_EQ(report.alleles.front().changed_ends.front(),
                      (Change{ChangeKind::complex, 3, 12, "ACACCCTAA"}));
        }
    }
}

// The slices' texts are those of the last pass that ran: a change the verification pass no longer
// selects is not written from the first pass.
TEST(MutationSummary, TheSlicesOfTheLastPassOnly) {
    RunReport report = report_of({"g"}, {"r.fq"});
    report.tracks.front().pass = PassKind::first;
    report.alleles = {{"r", "g", kGene, {}}};
    EXPECT_EQ(rows_with(render_mutation_summary(report), "\t切片法\t"), 1u);
    GeneTrack verified = report.tracks.front();
    verified.pass = PassKind::verification;
    verified.mutations.clear();
    report.tracks.push_back(verified);
    EXPECT_EQ(rows_with(render_mutation_summary(report), "\t切片法\t"), 0u);
}

// A spreadsheet reads the table by its byte-order mark, and its rows by tabs and line ends: names
// holding either are written with spaces, and every row has the header's fields.
TEST(MutationSummary, RowsKeepTheirFieldsWhateverTheNames) {
    RunReport report;
    report.alleles = {
        {"s\t1", "g\nx\r", kGene, {call_of({ChangeKind::deletion, 6, 9, ""}, 30, true)}}};
    const std::string tsv = render_mutation_summary(report);
    EXPECT_TRUE(tsv.starts_with("\xEF\xBB\xBF样品\t基因\t位置\t")) << tsv;
    EXPECT_TRUE(tsv.ends_with("\n"));
    const auto rows = lines_of(tsv);
    ASSERT_EQ(rows.size(), 2u) << tsv;
    EXPECT_TRUE(rows[1].starts_with("s 1\tg x \t7\tCCC\t-\t缺失\t")) << rows[1];
    for (const std::string& row : rows)
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 19) << row;
}

}  // namespace
}  // namespace genestitch
