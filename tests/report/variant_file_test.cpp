#include "report/variant_file.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "report/html_report.hpp"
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
    EXPECT_TRUE(contains(vcf, "\ncat_addgene11664\t360\t.\tT\tTGGCGGC\t.\tPASS\tDP=82;AD=43,39;"))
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

}  // namespace
}  // namespace genestitch
