#include "results/result_table.hpp"

#include <gtest/gtest.h>

#include "app/discovery.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(RecordNames, FieldByField) {
    Assembly a{"g1", "reads_A.fq", PassKind::first, RecordKind::unmutated, kExcellent, 0, "ATG"};
    EXPECT_EQ(nucleotide_record_name(a, 1), ">g1_reads_A.fq_无突变1_覆盖度极佳");
    Assembly m{"g1", "reads_A.fq", PassKind::verification, RecordKind::mutant, kGood, 3, "ATG"};
    EXPECT_EQ(nucleotide_record_name(m, 2), ">g1_reads_A.fq_有突变(验证)2_覆盖度好_3个突变位置");
}

TEST(RecordNames, ReliableFilterReadsTheWholeName) {
    EXPECT_TRUE(is_reliable(">g_r.fq_无突变1_覆盖度极差"));
    EXPECT_TRUE(is_reliable(">g_r.fq_无突变(验证)1_覆盖度差"));
    EXPECT_TRUE(is_reliable(">g_r.fq_有突变2_覆盖度极佳_1个突变位置"));
    EXPECT_TRUE(is_reliable(">g_r.fq_有突变2_覆盖度好_1个突变位置_蛋白序列"));
    EXPECT_FALSE(is_reliable(">g_r.fq_有突变2_覆盖度一般_1个突变位置"));
    EXPECT_FALSE(is_reliable(">g_r.fq_有突变2_覆盖度差_1个突变位置"));
    EXPECT_TRUE(is_reliable(">g覆盖度好_r.fq_有突变2_覆盖度差_1个突变位置"));
}

TEST(ResultTable, RecordsProteinsNotesAndCheckpoints) {
    StepHarness h;
    ResultTable table;
    int number = 1;
    table.record(h.session(),
                 {"g", "r.fq", PassKind::first, RecordKind::unmutated, kVeryPoor, 0, "ATGNNNTAA"},
                 number);
    table.checkpoint(h.session());
    table.record(
        h.session(),
        {"g", "r.fq", PassKind::first, RecordKind::mutant, kFair, 1, std::string(301, 'A')},
        number);
    table.record(h.session(),
                 {"g", "r.fq", PassKind::first, RecordKind::mutant, kGood, 2, "ATGTAA"}, number);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(h.console(),
              ">g_r.fq_无突变1_覆盖度极差 ATGNNNTAA\n"
              "请注意！>g_r.fq_无突变1_覆盖度极差_蛋白序列含有无法翻译的密码子，已用X表示\n"
              ">g_r.fq_无突变1_覆盖度极差_蛋白序列 MX_\n"
              ">g_r.fq_有突变2_覆盖度一般_1个突变位置 " +
                  std::string(301, 'A') +
                  "\n"
                  ">g_r.fq_有突变2_覆盖度一般_1个突变位置_蛋白序列(注意：基因序列不是3的倍数) "
                  "(注意：基因序列不是3的倍数)\n"
                  ">g_r.fq_有突变3_覆盖度好_2个突变位置 ATGTAA\n"
                  ">g_r.fq_有突变3_覆盖度好_2个突变位置_蛋白序列 M_\n");
    EXPECT_EQ(h.log_lines()[0],
              std::string(kStamp) + "    >g_r.fq_无突变1_覆盖度极差    ATGNNNTAA");
    // Written at the checkpoint, before the mutants; the second checkpoint writes the file whole.
    EXPECT_EQ(h.folder().read(std::string(kReliableResultsName)),
              "拼接结果较可靠的序列：\n>g_r.fq_无突变1_覆盖度极差\nATGNNNTAA\n>g_r.fq_无突变1_"
              "覆盖度极差_蛋白序列\nMX_\n");
    table.checkpoint(h.session());
    EXPECT_EQ(h.folder().read(std::string(kReliableResultsName)),
              "拼接结果较可靠的序列：\n>g_r.fq_无突变1_覆盖度极差\nATGNNNTAA\n>g_r.fq_有突变3_"
              "覆盖度好_2个突变位置\nATGTAA\n"
              ">g_r.fq_无突变1_覆盖度极差_蛋白序列\nMX_\n>g_r.fq_有突变3_覆盖度好_2个突变位置_"
              "蛋白序列\nM_\n");
    EXPECT_FALSE(h.folder().exists(std::string(kReliableResultsName) + ".tmp"));
}

TEST(ResultTable, RecordsWithTheSameNameKeepTheirOwnText) {
    StepHarness h;
    ResultTable table;
    int a = 1, b = 1;
    table.record(h.session(),
                 {"g", "1_r.fq", PassKind::first, RecordKind::unmutated, kExcellent, 0, "ATGAAA"},
                 a);
    table.record(h.session(),
                 {"g_1", "r.fq", PassKind::first, RecordKind::unmutated, kExcellent, 0, "ATGCCC"},
                 b);
    table.rewrite_at_end_of_pass(h.session(), PassKind::first);
    const std::string all = h.folder().read(std::string(kAllResultsName));
    EXPECT_EQ(
        all,
        "所有拼接结果：\n>g_1_r.fq_无突变1_覆盖度极佳\nATGAAA\n>g_1_r.fq_无突变1_"
        "覆盖度极佳\nATGCCC\n"
        ">g_1_r.fq_无突变1_覆盖度极佳_蛋白序列\nMK\n>g_1_r.fq_无突变1_覆盖度极佳_蛋白序列\nMP\n");
    const auto log = h.log_lines();
    EXPECT_EQ(log[log.size() - 9], std::string(kStamp) + " 第一阶段拼接的所有结果：");
    EXPECT_EQ(log.back(), "MP");
}

// A gene's own table handed on in parts (copied while it runs, the rest taken at its end) gives
// the run's table what recording into it directly gives, the reliable records' places included.
TEST(ResultTable, PartsHandedOnAddUpToTheWholeTable) {
    const Assembly earlier_gene{"a", "r.fq", PassKind::first, RecordKind::unmutated, kFair,
                                0,   "ATG"};
    const Assembly records[] = {
        {"b", "r.fq", PassKind::first, RecordKind::unmutated, kVeryPoor, 0, "ATGTAA"},
        {"b", "r.fq", PassKind::first, RecordKind::mutant, kFair, 1, "ATGCCCTAA"},
        {"b", "r.fq", PassKind::first, RecordKind::mutant, kGood, 2, "ATGGGGTAA"},
        {"b", "r.fq", PassKind::first, RecordKind::mutant, kPoor, 1, "ATGAAATAA"},
    };
    StepHarness direct_session, parts_session;
    ResultTable direct;
    int number = 1;
    direct.record(direct_session, earlier_gene, number);
    number = 1;
    for (const Assembly& a : records) direct.record(direct_session, a, number);
    direct.checkpoint(direct_session);

    ResultTable run, gene_a, gene_b;
    int number_a = 1, number_b = 1;
    gene_a.record(parts_session, earlier_gene, number_a);
    run.append(gene_a.split_off(0));
    gene_b.record(parts_session, records[0], number_b);
    run.append(gene_b.since(0));
    for (std::size_t r = 1; r < std::size(records); ++r)
        gene_b.record(parts_session, records[r], number_b);
    run.append(gene_b.split_off(1));
    EXPECT_EQ(gene_b.nucleotides().size(), 1u);
    run.checkpoint(parts_session);

    EXPECT_EQ(run.nucleotides(), direct.nucleotides());
    EXPECT_EQ(run.proteins(), direct.proteins());
    ASSERT_EQ(run.facts().size(), direct.facts().size());
    for (std::size_t r = 0; r < run.facts().size(); ++r)
        EXPECT_EQ(run.facts()[r].reliable, direct.facts()[r].reliable) << r;
    const std::string reliable(kReliableResultsName);
    EXPECT_EQ(parts_session.folder().read(reliable), direct_session.folder().read(reliable));
    EXPECT_EQ(occurrences(direct_session.folder().read(reliable), ">b_"), 4u);
}

}  // namespace
}  // namespace genestitch
