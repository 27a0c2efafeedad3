#include "report/variant_file.hpp"

#include <gtest/gtest.h>
#include <htslib/hts.h>
#include <htslib/kstring.h>
#include <htslib/tbx.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "report/html_report.hpp"
#include "report/number_text.hpp"
#include "report/samples.hpp"
#include "support/change_tracks.hpp"
#include "support/htslib_files.hpp"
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
        contains(vcf, "\ncat_addgene11664\t360\t.\tT\tTGGCGGC\t999\tPASS\tDP=148;AD=80,67;"))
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

// A run's samples on genes of "ATGAAACCCTAA", each with the substitution c.5A>G shown by some of
// its reads at the place: a pileup of its own per sample and gene, and the verdict given.
struct SampleAtPlace {
    std::string sample;
    std::uint32_t depth, allele;
    bool real = true;
    double p = 1e-12;
};
struct AlleleRun {
    static constexpr std::string_view kGene = "ATGAAACCCTAA";
    std::vector<std::unique_ptr<GenePileup>> pileups;
    RunReport report;

    AlleleRun(const std::vector<std::string>& genes, const std::vector<SampleAtPlace>& samples) {
        report.reference = "genes.fa";
        for (const SampleAtPlace& s : samples)
            for (const std::string& gene : genes) {
                auto pileup = std::make_unique<GenePileup>();
                pileup->positions.resize(kGene.size());
                PositionCounts& place = pileup->positions[4];
                place.depth = s.depth;
                place.reference.reads = s.depth - s.allele;
                const Change change{ChangeKind::substitution, 4, 5, "G"};
                AlleleCounts counts;
                counts.reads = s.allele;
                if (s.allele > 0) pileup->changes.push_back({change, counts});
                GeneAlleles alleles{s.sample, gene, kGene, {}, pileup.get()};
                if (s.allele > 0) {
                    AlleleCall call{change, counts, s.depth, s.depth, 0, {}};
                    call.verdict.real = s.real;
                    call.verdict.error_tail = {s.p, TailSide::exact};
                    alleles.calls.push_back(call);
                }
                report.alleles.push_back(std::move(alleles));
                pileups.push_back(std::move(pileup));
            }
    }
};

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
        const AlleleRun run(c.genes, {{"s", 40, 30}});
        const std::string vcf = render_variant_file(run.report);
        EXPECT_EQ(column(vcf, 0), c.contigs) << vcf;
        // Before the reads are counted, the contigs the tracks know.
        EXPECT_TRUE(contains(render_variant_file(report_of(c.genes, {"r.fq"})),
                             "\n##contig=<ID=" + c.contigs[0] + ",length=12"));
        for (std::size_t i = 0; i < c.genes.size(); ++i) {
            std::string line = "##contig=<ID=" + c.contigs[i] + ",length=12";
            if (c.contigs[i] != c.genes[i]) line += ",Description=\"" + c.genes[i] + "\"";
            EXPECT_TRUE(contains(vcf, "\n" + line + ">\n")) << line << "\n" << vcf;
        }
    }
    const std::string quoted = render_variant_file(report_of({"say \"hi\" \\ there"}, {"r.fq"}));
    EXPECT_TRUE(contains(quoted, "Description=\"say \\\"hi\\\" \\\\ there\">")) << quoted;
}

// QUAL from the p-value, PV exact as text, and a genotype for each sample as IGV draws pooled
// reads: 0/0 where its reads cover the place without a real allele, ./. where none covers it.
TEST(VariantFile, QualityAndGenotypesOfCoveredAndUncoveredSamples) {
    const AlleleRun run({"g"}, {{"most", 100, 95, true, 0},
                                {"mixed", 40, 30, true, 2.5e-9},
                                {"error", 50, 2, false, 0.3},
                                {"wild", 60, 0},
                                {"none", 0, 0}});
    const std::string vcf = render_variant_file(run.report);
    EXPECT_TRUE(contains(vcf, "\tFORMAT\tmost\tmixed\terror\twild\tnone\n")) << vcf;
    ASSERT_EQ(column(vcf, 0).size(), 1u) << vcf;
    EXPECT_EQ(column(vcf, 1), std::vector<std::string>{"5"});
    EXPECT_EQ(column(vcf, 5), std::vector<std::string>{"999"});  // p underflows below the cap
    EXPECT_EQ(column(vcf, 8), std::vector<std::string>{"GT:AD:DP:AF"});
    const std::vector<std::string> expected = {"1/1:5,95:100:0.95", "0/1:10,30:40:0.75",
                                               "0/0:48,2:50:0.04", "0/0:60,0:60:0", "./.:.,.:.:."};
    for (std::size_t s = 0; s < expected.size(); ++s)
        EXPECT_EQ(column(vcf, 9 + s), std::vector<std::string>{expected[s]}) << vcf;
    EXPECT_TRUE(contains(vcf, "\tDP=250;AD=123,127;")) << vcf;
    EXPECT_TRUE(contains(vcf, ";PV=<1e-250\t")) << vcf;
    // The smallest p of the samples that call it real gives QUAL and PV.
    const AlleleRun mixed({"g"}, {{"a", 40, 30, true, 2.5e-9}, {"b", 40, 2, false, 1e-20}});
    const std::string other = render_variant_file(mixed.report);
    EXPECT_EQ(column(other, 5), std::vector<std::string>{"86.0206"}) << other;
    EXPECT_TRUE(contains(other, ";PV=2.5e-09\t")) << other;
}

// A sample is 1/1 from kWholeSampleFraction of its reads on; FILTER is StrandBias only where
// every sample that calls the allele real has it on the strands unlike the reference's (a sample
// whose allele is an error has no say); a place no sample calls real is no record.
TEST(VariantFile, WholeSampleBoundAndStrandBiasOfTheRealSamplesOnly) {
    const AlleleRun bound({"g"}, {{"at", 100, 90}, {"below", 100, 89}});
    const std::string vcf = render_variant_file(bound.report);
    EXPECT_EQ(column(vcf, 9), std::vector<std::string>{"1/1:10,90:100:0.9"}) << vcf;
    EXPECT_EQ(column(vcf, 10), std::vector<std::string>{"0/1:11,89:100:0.89"}) << vcf;
    EXPECT_TRUE(contains(vcf, "\n##FILTER=<ID=StrandBias,")) << vcf;
    const struct {
        bool real_b, biased_a, biased_b;
        const char* filter;
    } cases[] = {
        {true, true, true, "StrandBias"},
        {true, true, false, "PASS"},
        {false, true, false, "StrandBias"},
        {true, false, false, "PASS"},
    };
    for (const auto& c : cases) {
        AlleleRun run({"g"}, {{"a", 60, 30}, {"b", 60, 30, c.real_b}});
        run.report.alleles[0].calls[0].verdict.strand_bias = c.biased_a;
        run.report.alleles[1].calls[0].verdict.strand_bias = c.biased_b;
        EXPECT_EQ(column(render_variant_file(run.report), 6), std::vector<std::string>{c.filter})
            << c.real_b << c.biased_a << c.biased_b;
    }
    const AlleleRun errors({"g"}, {{"a", 60, 3, false}, {"b", 60, 2, false}});
    EXPECT_TRUE(column(render_variant_file(errors.report), 0).empty());
}

// bcftools, as a lab uses it: view, normalise against the genes, BCF and back, and merge two
// runs; also the file of a run that analysed no file.
TEST(VariantFile, BcftoolsReadsMergesAndKeepsPThroughBcf) {
    SKIP_WITHOUT_POSIX_SHELL();
    if (std::system("command -v bcftools >/dev/null 2>&1 && command -v bgzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "bcftools is not installed (scripts/setup.sh --tests installs it)";
    TempFolder folder;
    const std::vector<std::string> genes = {"Homo sapiens rps4", "Homo sapiens cat"};
    const double p = 3.3e-60;  // below what a BCF float holds
    const AlleleRun one(genes, {{"a", 40, 30, true, p}});
    const AlleleRun two(genes, {{"b", 40, 30, true, p}, {"c", 20, 0}});
    folder.write("one.vcf", render_variant_file(one.report));
    folder.write("two.vcf", render_variant_file(two.report));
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

// The compressed file is the plain one in BGZF, and its index answers region queries as a scan
// of the records does, on every contig.
TEST(VariantFile, CompressedWithAnIndexHtslibReads) {
    AlleleRun run({"g1", "g2", "g3"}, {{"a", 40, 30}, {"b", 20, 0}});
    // g2's allele is no one's real: a contig without records between two with.
    for (GeneAlleles& gene : run.report.alleles)
        if (gene.gene_id == "g2")
            for (AlleleCall& call : gene.calls) call.verdict.real = false;
    const std::string vcf = render_variant_file(run.report);
    TempFolder folder;
    write_compressed_variant_file(Workspace(folder.path()), vcf);
    EXPECT_FALSE(folder.exists(std::string(kCompressedVariantFileName) + ".tmp"));
    const std::string gz = htslib_copy(folder, std::string(kCompressedVariantFileName), "v.vcf.gz");
    const std::string tbi = htslib_copy(folder, std::string(kVariantIndexName), "v.vcf.gz.tbi");
    htsFile* in = hts_open(gz.c_str(), "r");
    ASSERT_NE(in, nullptr);
    kstring_t line = {0, 0, nullptr};
    std::string decompressed;
    while (hts_getline(in, '\n', &line) >= 0) decompressed += std::string(line.s, line.l) + "\n";
    EXPECT_EQ(decompressed, vcf);
    tbx_t* index = tbx_index_load2(gz.c_str(), tbi.c_str());
    ASSERT_NE(index, nullptr);
    for (const auto& [contig, expected] :
         std::vector<std::pair<std::string, int>>{{"g1", 1}, {"g2", 0}, {"g3", 1}}) {
        const int tid = tbx_name2id(index, contig.c_str());
        if (expected == 0) {
            EXPECT_LT(tid, 0) << contig;
            continue;
        }
        ASSERT_GE(tid, 0) << contig;
        hts_itr_t* it = tbx_itr_queryi(index, tid, 0, 12);
        int found = 0;
        while (tbx_itr_next(in, index, it, &line) >= 0) {
            ++found;
            EXPECT_TRUE(std::string(line.s, line.l).starts_with(contig + "\t5\t"));
        }
        hts_itr_destroy(it);
        EXPECT_EQ(found, expected) << contig;
    }
    free(line.s);
    tbx_destroy(index);
    hts_close(in);
}

}  // namespace
}  // namespace genestitch
