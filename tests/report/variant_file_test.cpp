#include "report/variant_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "report/html_report.hpp"
#include "report/mutation_summary.hpp"
#include "report/number_text.hpp"
#include "report/samples.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(VcfAllele, TrimmedLeftmostAndAnchored) {
    //                            123456789012
    constexpr std::string_view cds = "ATGAAACCCTAA";
    const struct {
        std::size_t begin, end;
        const char* inserted;
        std::size_t pos;
        const char *ref, *alt;
    } cases[] = {
        {4, 5, "G", 5, "A", "G"},             // c.5A>G
        {3, 9, "AAGCCT", 6, "ACCC", "GCCT"},  // the shared start trimmed
        {5, 6, "", 3, "GA", "G"},             // one A of AAA: leftmost, after the G before them
        {6, 6, "C", 6, "A", "AC"},            // one more C of CCC: before the run
        {0, 3, "", 1, "ATGA", "A"},           // the start codon deleted: anchored on the base after
        {0, 0, "GG", 1, "A", "GGA"},          // in front of c.1
    };
    for (const auto& c : cases) {
        VcfAllele allele;
        ASSERT_TRUE(vcf_allele(cds, c.begin, c.end, c.inserted, allele)) << c.ref;
        EXPECT_EQ(allele.pos, c.pos) << c.begin << "-" << c.end << c.inserted;
        EXPECT_EQ(allele.ref, c.ref) << c.begin << "-" << c.end << c.inserted;
        EXPECT_EQ(allele.alt, c.alt) << c.begin << "-" << c.end << c.inserted;
    }
    VcfAllele allele;
    EXPECT_FALSE(vcf_allele(cds, 3, 6, "AAA", allele));  // no change
}

// The bundled example's mutant, three real mutations of one gene in one of its two files, as
// bcftools reads it and as its normalisation leaves it.
TEST(VariantFile, TheExampleThroughBcftools) {
    SKIP_WITHOUT_POSIX_SHELL();
    TempFolder folder;
    copy_bundled_example(folder);
    run_tool(folder, {"", "", ""});
    const std::string vcf = folder.read(std::string(kVariantFileName));
    EXPECT_TRUE(vcf.starts_with("##fileformat=VCFv4.2\n"));
    EXPECT_TRUE(
        contains(vcf, "\ncat_addgene11664\t360\t.\tT\tTGGCGGC\t662.5\tPASS\tDP=82;AD=43,39;"))
        << vcf;
    EXPECT_EQ(occurrences(vcf, "\ncat_addgene11664\t"), 3u);
    if (std::system("command -v bcftools >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "bcftools is not installed (scripts/setup.sh --tests installs it)";
    const std::string in = "cd '" + utf8_of(folder.path()) + "' && ";
    ASSERT_EQ(std::system((in + "bcftools view 00_突变.vcf > view.out 2>&1").c_str()), 0)
        << folder.read("view.out");
    ASSERT_EQ(std::system((in + "bcftools norm --check-ref e -f genes.fa 00_突变.vcf -o norm.vcf "
                                "> norm.out 2>&1")
                              .c_str()),
              0)
        << folder.read("norm.out");
    EXPECT_TRUE(contains(folder.read("norm.out"), "total/split/realigned/skipped:\t3/0/0/0"))
        << folder.read("norm.out");
}

// One gene's track in one file with a real substitution (c.5A>G) carried by `mutant` reads.
GeneTrack track_with_change(const std::string& gene_id, const std::string& file, int mutant,
                            int reference) {
    GeneTrack t;
    t.gene_id = gene_id;
    t.file_name = file;
    t.k = 21;
    t.pass = PassKind::verification;
    t.slice_starts = {0, 12};
    t.cds = "ATGAAACCCTAA";
    t.mutations.push_back({gene_id + "<1-1",
                           "G",
                           4,
                           5,
                           {"c.5A>G", "p.(Lys2Arg)", ProteinEffect::missense},
                           MutationEvidence(mutant, reference),
                           true});
    return t;
}

RunReport report_of(const std::vector<std::string>& gene_ids,
                    const std::vector<std::string>& files) {
    RunReport report;
    report.reference = "genes.fa";
    for (const std::string& file : files) report.files.push_back({file, 100, {}, 50, 0});
    for (const std::string& gene : gene_ids)
        for (const std::string& file : files)
            report.tracks.push_back(track_with_change(gene, file, 30, 10));
    return report;
}

std::vector<std::string> column(const std::string& vcf, std::size_t n) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(vcf)) {
        if (line.starts_with("#")) continue;
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) at = line.find('\t', at) + 1;
        out.push_back(line.substr(at, line.find('\t', at) - at));
    }
    return out;
}

// Contig IDs: the first word where it is valid and no other gene's, else the whole ID made valid
// and unique; each contig is its gene's, with its own length.
TEST(VariantFile, OneValidUniqueContigPerGene) {
    const struct {
        std::vector<std::string> genes;
        std::vector<std::string> contigs;
    } cases[] = {
        {{"rps4 [gene=rps4]", "cat"}, {"rps4", "cat"}},
        {{"Homo sapiens rps4", "Homo sapiens cat"}, {"Homo_sapiens_rps4", "Homo_sapiens_cat"}},
        {{"lcl|NC_1.1_cds [gene=x]", "<bad>,id"}, {"lcl|NC_1.1_cds", "_bad__id"}},
        {{"基因甲", "基因乙"}, {"_________", "__________2"}},
        {{"*star", "=eq", "#1 x"}, {"_star", "_eq", "_1_x"}},
        // A made-up ID never takes a first word that is some gene's own.
        {{"a b", "a_b", "a c"}, {"a_b_2", "a_b", "a_c"}},
    };
    for (const auto& c : cases) {
        const std::string vcf = render_variant_file(report_of(c.genes, {"r.fq"}));
        EXPECT_EQ(column(vcf, 0), c.contigs) << vcf;
        for (std::size_t i = 0; i < c.genes.size(); ++i) {
            std::string line = "##contig=<ID=" + c.contigs[i] + ",length=12";
            if (c.contigs[i] != c.genes[i]) line += ",Description=\"" + c.genes[i] + "\"";
            EXPECT_TRUE(contains(vcf, "\n" + line + ">\n")) << line << "\n" << vcf;
        }
    }
    const std::string quoted = render_variant_file(report_of({"say \"hi\" \\ there"}, {"r.fq"}));
    EXPECT_TRUE(contains(quoted, "Description=\"say \\\"hi\\\" \\\\ there\">")) << quoted;
}

// QUAL from the p-value, PV exact as text, and a genotype for each file as IGV draws pooled reads.
TEST(VariantFile, QualityGenotypesAndFilesWithoutACall) {
    RunReport report = report_of({"g"}, {"a.fq", "b.fq"});
    report.tracks[0].mutations[0].evidence = MutationEvidence(95, 5);
    report.tracks[1].mutations[0].evidence = MutationEvidence(3, 97);  // not real: no call
    const std::string vcf = render_variant_file(report);
    const auto records = column(vcf, 5);
    ASSERT_EQ(records.size(), 1u) << vcf;
    EXPECT_EQ(records[0], "999.0");  // p underflows below the cap
    EXPECT_EQ(column(vcf, 8), std::vector<std::string>{"GT:AD:DP:AF"});
    EXPECT_EQ(column(vcf, 9), std::vector<std::string>{"1/1:5,95:100:0.9500"});
    EXPECT_EQ(column(vcf, 10), std::vector<std::string>{"./.:.:.:."});
    report.tracks[0].mutations[0].evidence = MutationEvidence(30, 10);
    const std::string mixed = render_variant_file(report);
    EXPECT_EQ(column(mixed, 9), std::vector<std::string>{"0/1:10,30:40:0.7500"});
    const double p = MutationEvidence(30, 10).p_value();
    char phred[32];
    std::snprintf(phred, sizeof phred, "%.1f", -10 * std::log10(p));
    EXPECT_EQ(column(mixed, 5), std::vector<std::string>{phred});
    EXPECT_TRUE(contains(mixed, ";PV=" + std::string(formatted("%.3g", p)) + "\t"));
}

// bcftools, as a lab uses it: view, normalise against the genes, BCF and back, and merge two
// runs; also the file of a run that analysed no file.
TEST(VariantFile, BcftoolsReadsMergesAndKeepsPThroughBcf) {
    SKIP_WITHOUT_POSIX_SHELL();
    if (std::system("command -v bcftools >/dev/null 2>&1 && command -v bgzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "bcftools is not installed (scripts/setup.sh --tests installs it)";
    TempFolder folder;
    const std::vector<std::string> genes = {"Homo sapiens rps4", "Homo sapiens cat"};
    folder.write("one.vcf", render_variant_file(report_of(genes, {"a.fq"})));
    folder.write("two.vcf", render_variant_file(report_of(genes, {"b.fq", "c.fq"})));
    folder.write("none.vcf", render_variant_file(RunReport{}));
    folder.write("contigs.fa",
                 ">Homo_sapiens_rps4\nATGAAACCCTAA\n>Homo_sapiens_cat\nATGAAACCCTAA\n");
    const std::string in = "cd '" + utf8_of(folder.path()) + "' && ";
    const auto run = [&](const std::string& command) {
        return std::system((in + command + " > out.txt 2>&1").c_str());
    };
    for (const char* name : {"one.vcf", "none.vcf"})
        EXPECT_EQ(run("bcftools view " + std::string(name)), 0) << folder.read("out.txt");
    EXPECT_EQ(run("bcftools norm --check-ref e -f contigs.fa one.vcf -o /dev/null"), 0)
        << folder.read("out.txt");
    ASSERT_EQ(run("bcftools view -Ob one.vcf | bcftools view -H"), 0) << folder.read("out.txt");
    const double p = MutationEvidence(30, 10).p_value();
    ASSERT_LT(p, 1e-38);  // below what a BCF float holds
    EXPECT_EQ(occurrences(folder.read("out.txt"), "PV=" + formatted("%.3g", p)), 2u)
        << folder.read("out.txt");
    ASSERT_EQ(run("for f in one two; do bgzip -f $f.vcf && bcftools index $f.vcf.gz || exit 1; "
                  "done && bcftools merge one.vcf.gz two.vcf.gz | bcftools query -l"),
              0)
        << folder.read("out.txt");
    EXPECT_EQ(folder.read("out.txt"), "a\nb\nc\n");
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

// A sample's reads are summed over its files: one column, one verdict.
TEST(Samples, AMutationsReadsAreSummedOverTheSample) {
    RunReport report = report_of({"g"}, {"s_R1.fq", "s_R2.fq", "other.fq"});
    report.tracks[0].mutations[0].evidence = MutationEvidence(20, 20);
    report.tracks[1].mutations[0].evidence = MutationEvidence(30, 10);
    report.tracks[2].mutations[0].evidence = MutationEvidence(1, 99);
    const std::string vcf = render_variant_file(report);
    EXPECT_TRUE(contains(vcf, "\tFORMAT\ts\tother\n")) << vcf;
    EXPECT_EQ(column(vcf, 9), std::vector<std::string>{"0/1:30,50:80:0.6250"});
    EXPECT_EQ(column(vcf, 10), std::vector<std::string>{"./.:.:.:."});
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

}  // namespace
}  // namespace genestitch
