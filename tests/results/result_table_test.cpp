/*
 * Pins down how records are named, which names pass as reliable, and how result tables are filled,
 * split and joined. The name tests work on plain strings and structs, while the table tests print
 * records through a RecordPrinter into a ResultTable within a StepHarness session. A gene's
 * records reach the run's table through append(), fed either by since(), which leaves them in the
 * gene's table, or by split_off(), which takes them out.
 */
#include "results/result_table.hpp"

#include <gtest/gtest.h>

#include "results/result_files.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// The number follows the kind, after the verification mark where there is one; of these two names
// only the mutant's ends with a count of mutated places.
TEST(RecordNames, FieldByField) {
    Assembly a{"g1", "reads_A.fq", PassKind::first, RecordKind::unmutated, kExcellent, 0, "ATG"};
    EXPECT_EQ(nucleotide_record_name(a, 1), ">g1_reads_A.fq_无突变1_覆盖度极佳");
    Assembly m{"g1", "reads_A.fq", PassKind::verification, RecordKind::mutant, kGood, 3, "ATG"};
    EXPECT_EQ(nucleotide_record_name(m, 2), ">g1_reads_A.fq_有突变(验证)2_覆盖度好_3个突变位置");
}

// An unmutated record passes even at 极差, whereas a mutant needs 好 or 极佳: 一般 is already refused.
TEST(RecordNames, ReliableFilterReadsTheWholeName) {
    EXPECT_TRUE(is_reliable(">g_r.fq_无突变1_覆盖度极差"));
    EXPECT_TRUE(is_reliable(">g_r.fq_无突变(验证)1_覆盖度差"));
    EXPECT_TRUE(is_reliable(">g_r.fq_有突变2_覆盖度极佳_1个突变位置"));
    EXPECT_TRUE(is_reliable(">g_r.fq_有突变2_覆盖度好_1个突变位置_蛋白序列"));
    EXPECT_FALSE(is_reliable(">g_r.fq_有突变2_覆盖度一般_1个突变位置"));
    EXPECT_FALSE(is_reliable(">g_r.fq_有突变2_覆盖度差_1个突变位置"));
    // The gene's own name contains 覆盖度好, which is enough to pass although the coverage field says
    // 差.
    EXPECT_TRUE(is_reliable(">g覆盖度好_r.fq_有突变2_覆盖度差_1个突变位置"));
}

// A gene's own table handed on in parts (copied while it runs, the rest taken at its end) gives
// the run's table what recording into it directly gives, the reliable records' places included.
TEST(ResultTable, PartsHandedOnAddUpToTheWholeTable) {
    // Recorded before gene b, so b's records sit one place later in the run's table than in b's
    // own; places appended without that shift would differ from the direct table's.
    const Assembly earlier_gene{"a", "r.fq", PassKind::first, RecordKind::unmutated, kFair,
                                0,   "ATG"};
    const Assembly records[] = {
        {"b", "r.fq", PassKind::first, RecordKind::unmutated, kVeryPoor, 0, "ATGTAA"},
        {"b", "r.fq", PassKind::first, RecordKind::mutant, kFair, 1, "ATGCCCTAA"},
        {"b", "r.fq", PassKind::first, RecordKind::mutant, kGood, 2, "ATGGGGTAA"},
        {"b", "r.fq", PassKind::first, RecordKind::mutant, kPoor, 1, "ATGAAATAA"},
    };
    StepHarness direct_session, parts_session;
    RecordPrinter printer;
    ResultFiles files, parts_files;
    ResultTable direct;
    int number = 1;
    printer.record(direct_session, direct, earlier_gene, number);
    // record() advances the number it is given, so it starts again at 1 for the next gene.
    number = 1;
    for (const Assembly& a : records) printer.record(direct_session, direct, a, number);
    files.checkpoint(direct_session, direct);

    ResultTable run, gene_a, gene_b;
    int number_a = 1, number_b = 1;
    printer.record(parts_session, gene_a, earlier_gene, number_a);
    run.append(gene_a.split_off(0));
    printer.record(parts_session, gene_b, records[0], number_b);
    // since(0) copies, so records[0] stays in gene_b and the later split must start at 1, or it
    // would be handed on twice.
    run.append(gene_b.since(0));
    for (std::size_t r = 1; r < std::size(records); ++r)
        printer.record(parts_session, gene_b, records[r], number_b);
    run.append(gene_b.split_off(1));
    EXPECT_EQ(gene_b.nucleotides().size(), 1u);
    parts_files.checkpoint(parts_session, run);

    EXPECT_EQ(run.nucleotides(), direct.nucleotides());
    EXPECT_EQ(run.proteins(), direct.proteins());
    ASSERT_EQ(run.facts().size(), direct.facts().size());
    for (std::size_t r = 0; r < run.facts().size(); ++r)
        EXPECT_EQ(run.facts()[r].reliable, direct.facts()[r].reliable) << r;
    const std::string reliable(kReliableResultsName);
    EXPECT_EQ(parts_session.folder().read(reliable), direct_session.folder().read(reliable));
    // Two of b's four records are reliable, the unmutated one and the mutant at 好; each brings a
    // nucleotide and a protein entry, which makes 4.
    EXPECT_EQ(occurrences(direct_session.folder().read(reliable), ">b_"), 4u);
}

// A record's texts live in the arena it was written into, which the tables it reaches share: they
// outlast the gene's table, and one worker's genes write into one arena one after another.
TEST(ResultTable, RecordsOutliveTheTablesTheyWereWrittenIn) {
    StepHarness session;
    RecordPrinter printer;
    ResultTable run;
    // Both genes' tables write into this one arena, and each table is destroyed at the end of its
    // turn of the loop, before the texts are read below.
    const auto texts = ResultTable::new_texts();
    for (const std::string_view gene : {"a", "b"}) {
        ResultTable own(texts);
        int number = 1;
        printer.record(session, own,
                       {gene, "r.fq", PassKind::first, RecordKind::unmutated, kGood, 0, "ATGTAA"},
                       number);
        run.append(own.since(0));
        printer.record(session, own,
                       {gene, "r.fq", PassKind::first, RecordKind::mutant, kFair, 1, "ATGCTAA"},
                       number);
        run.append(own.split_off(1));
    }
    ASSERT_EQ(run.nucleotides().size(), 4u);
    EXPECT_EQ(run.nucleotides()[3].name, ">b_r.fq_有突变2_覆盖度一般_1个突变位置");
    EXPECT_EQ(run.nucleotides()[3].text, "ATGCTAA");
    // ATGCTAA has 7 letters, so a note stands in place of a protein; ATGTAA below has 6 and gives
    // M and a stop, written _.
    EXPECT_EQ(run.proteins()[3].text, "(注意：基因序列不是3的倍数)");
    EXPECT_EQ(run.proteins()[0].name, ">a_r.fq_无突变1_覆盖度好_蛋白序列");
    EXPECT_EQ(run.proteins()[0].text, "M_");
}

}  // namespace
}  // namespace genestitch
