/*
 * Checks what hand-made assemblies leave on the console, in the log and in the result files. The
 * printer shows each record at once and adds it to the table, while the files change only when a
 * checkpoint or the end-of-pass rewrite is handed that table. The order of these calls therefore
 * decides what a file holds when it is read.
 */
#include "results/result_files.hpp"

#include <gtest/gtest.h>

#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(ResultFiles, RecordsProteinsNotesAndCheckpoints) {
    StepHarness h;
    ResultTable table;
    RecordPrinter printer;
    ResultFiles files;
    int number = 1;
    printer.record(h.session(), table,
                   {"g", "r.fq", PassKind::first, RecordKind::unmutated, kVeryPoor, 0, "ATGNNNTAA"},
                   number);
    files.checkpoint(h.session(), table);
    // 301 letters are 100 codons and one letter over, so the protein line carries a notice in
    // place of a translation. As a mutant of fair coverage, the record also stays out of the
    // reliable file.
    printer.record(
        h.session(), table,
        {"g", "r.fq", PassKind::first, RecordKind::mutant, kFair, 1, std::string(301, 'A')},
        number);
    printer.record(h.session(), table,
                   {"g", "r.fq", PassKind::first, RecordKind::mutant, kGood, 2, "ATGTAA"}, number);
    // Unmutated and mutant records share one counter, which the printer moves on by one per
    // record: from 1, three records leave 4.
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
    files.checkpoint(h.session(), table);
    EXPECT_EQ(h.folder().read(std::string(kReliableResultsName)),
              "拼接结果较可靠的序列：\n>g_r.fq_无突变1_覆盖度极差\nATGNNNTAA\n>g_r.fq_有突变3_"
              "覆盖度好_2个突变位置\nATGTAA\n"
              ">g_r.fq_无突变1_覆盖度极差_蛋白序列\nMX_\n>g_r.fq_有突变3_覆盖度好_2个突变位置_"
              "蛋白序列\nM_\n");
    EXPECT_FALSE(h.folder().exists(std::string(kReliableResultsName) + ".tmp"));
}

// Gene g with file 1_r.fq and gene g_1 with file r.fq both give the name g_1_r.fq, so finding a
// sequence by its record name would mix the two up.
TEST(ResultFiles, RecordsWithTheSameNameKeepTheirOwnText) {
    StepHarness h;
    ResultTable table;
    RecordPrinter printer;
    ResultFiles files;
    int a = 1, b = 1;
    printer.record(h.session(), table,
                   {"g", "1_r.fq", PassKind::first, RecordKind::unmutated, kExcellent, 0, "ATGAAA"},
                   a);
    printer.record(h.session(), table,
                   {"g_1", "r.fq", PassKind::first, RecordKind::unmutated, kExcellent, 0, "ATGCCC"},
                   b);
    files.rewrite_at_end_of_pass(h.session(), table, PassKind::first);
    const std::string all = h.folder().read(std::string(kAllResultsName));
    EXPECT_EQ(
        all,
        "所有拼接结果：\n>g_1_r.fq_无突变1_覆盖度极佳\nATGAAA\n>g_1_r.fq_无突变1_"
        "覆盖度极佳\nATGCCC\n"
        ">g_1_r.fq_无突变1_覆盖度极佳_蛋白序列\nMK\n>g_1_r.fq_无突变1_覆盖度极佳_蛋白序列\nMP\n");
    const auto log = h.log_lines();
    // Counted from the end: this heading, then two nucleotide and two protein records of two lines
    // each, 1 + 4 × 2 = 9.
    EXPECT_EQ(log[log.size() - 9], std::string(kStamp) + " 第一阶段拼接的所有结果：");
    EXPECT_EQ(log.back(), "MP");
}

}  // namespace
}  // namespace genestitch
