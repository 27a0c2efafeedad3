// --genetic-code: the records' proteins and the mutations' effects read with another of NCBI's
// tables, and the report's hint where the standard code stops inside a gene that another reads
// through.
#include <gtest/gtest.h>

#include "reference/translation.hpp"
#include "report/html_report.hpp"
#include "report/mutation_summary.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// A made-up gene of 60 codons as vertebrate mitochondria write theirs: Trp as TGG at codon 20 and
// as TGA at codons 40 and 50, Met as ATA at codon 25, no AGA or AGG inside, no ATG but the first.
std::string mitochondrial_gene(SampleData& data) {
    std::string gene = "ATG";
    for (int codon = 2; codon < 60; ++codon) {
        std::string next = codon == 20                  ? "TGG"
                           : codon == 25                ? "ATA"
                           : codon == 40 || codon == 50 ? "TGA"
                                                        : data.letters(3);
        const std::string joined = gene.substr(gene.size() - 2) + next;
        if (next == "TAA" || next == "TAG" || (next == "TGA" && codon != 40 && codon != 50) ||
            next == "AGA" || next == "AGG" || joined.find("ATG") != std::string::npos) {
            --codon;  // another draw
            continue;
        }
        gene += next;
    }
    return gene + "TAA";
}

struct MitochondrialRun {
    std::string gene;
    std::string protein_lines;  // of the all-results file
    std::string table;          // the mutation table
    std::string report;
    std::string console;
};

// The gene read at 100 nt every 4 nt, and as many reads of it with codon 20 TGG changed to AGG
// (c.58T>A): a stop in mitochondria, Arg for the standard code.
MitochondrialRun run_on_mitochondrial_gene(const RunOptions& options) {
    TempFolder folder;
    SampleData data(21);
    MitochondrialRun out;
    out.gene = mitochondrial_gene(data);
    std::string mutant = out.gene;
    mutant[57] = 'A';
    folder.write("ref.fa", ">mt\n" + out.gene + "\n");
    folder.write("r.fq", fastq_of(data.tiled_reads(out.gene, 100, 4), "w") +
                             fastq_of(data.tiled_reads(mutant, 100, 4), "m"));
    const RunResult run = run_tool(folder, {"", "", ""}, options);
    EXPECT_EQ(run.status, 0) << run.console;
    out.console = run.console;
    const auto lines = lines_of(folder.read(std::string(kAllResultsName)));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (contains(lines[i], "_蛋白序列"))
            out.protein_lines += lines[i] + "\n" + lines[i + 1] + "\n";
    out.table = folder.read(std::string(kMutationSummaryName));
    out.report = folder.read(std::string(kReportName));
    return out;
}

// The protein line after the record named with `kind` ("无突变1", "有突变2"...).
std::string protein_of(const MitochondrialRun& run, const std::string& kind) {
    const auto lines = lines_of(run.protein_lines);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (contains(lines[i], "_" + kind + "_")) return lines[i + 1];
    return "";
}

TEST(GeneticCode, ReachesTheProteinsAndTheEffectsAndTheHintTellsWhenItIsMissing) {
    RunOptions mitochondrial;
    mitochondrial.genetic_code = *GeneticCode::of_id(2);
    const MitochondrialRun standard = run_on_mitochondrial_gene({});
    const MitochondrialRun vertebrate = run_on_mitochondrial_gene(mitochondrial);
    ASSERT_EQ(standard.gene, vertebrate.gene);
    const std::string& gene = standard.gene;

    // Read with the standard code the gene stops at codons 40 and 50; with table 2 only at its end.
    const std::string reference = protein_of(vertebrate, "无突变1");
    EXPECT_EQ(reference, translate_gene_to_amino_acid(gene, *GeneticCode::of_id(2)));
    EXPECT_EQ(reference.find('_'), 59u) << reference;
    EXPECT_EQ(reference[19], 'W');
    EXPECT_EQ(reference[24], 'M');
    EXPECT_EQ(reference[39], 'W');
    const std::string reference_standard = protein_of(standard, "无突变1");
    EXPECT_EQ(reference_standard, translate_gene_to_amino_acid(gene));
    EXPECT_EQ(reference_standard.find('_'), 39u) << reference_standard;
    EXPECT_EQ(reference_standard[24], 'I');
    // The verification pass's records too, and the mutant's.
    EXPECT_EQ(protein_of(vertebrate, "无突变(验证)1"), reference);
    const std::string mutant = protein_of(vertebrate, "有突变2");
    ASSERT_FALSE(mutant.empty()) << vertebrate.protein_lines;
    EXPECT_EQ(mutant.find('_'), 19u) << mutant;
    EXPECT_EQ(protein_of(standard, "有突变2")[19], 'R');

    // The mutation's effect in the table, both passes.
    EXPECT_EQ(occurrences(vertebrate.table, "\tc.58T>A\tp.(Trp20*)\t"), 1u) << vertebrate.table;
    EXPECT_EQ(occurrences(standard.table, "\tc.58T>A\tp.(Trp20Arg)\t"), 1u) << standard.table;

    // Without the option the report points to the mitochondrial codes; with it, says which is used.
    EXPECT_TRUE(contains(standard.report,
                         "参考基因按密码子表1（Standard）翻译有2个内部终止密码子，按密码子表2（"
                         "Vertebrate Mitochondrial）、密码子表4（"))
        << standard.report;
    EXPECT_TRUE(contains(standard.report, "请用 --genetic-code 2 重新运行"));
    EXPECT_FALSE(contains(standard.report, "遗传密码"));
    EXPECT_FALSE(contains(standard.console, "遗传密码"));
    EXPECT_FALSE(contains(vertebrate.report, "个内部终止密码子"));
    EXPECT_TRUE(contains(vertebrate.report, "NCBI密码子表2（Vertebrate Mitochondrial）"));
    EXPECT_TRUE(contains(vertebrate.console, "遗传密码：NCBI密码子表2（Vertebrate Mitochondrial"));
}

}  // namespace
}  // namespace genestitch
