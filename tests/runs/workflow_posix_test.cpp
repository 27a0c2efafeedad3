// Many sample folders under the shipped Snakemake workflow: one run per folder, answers piped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "results/result_table.hpp"
#include "support/run_harness.hpp"

#define SKIP_WITHOUT_SNAKEMAKE()                                  \
    if (std::system("command -v snakemake >/dev/null 2>&1") != 0) \
    GTEST_SKIP() << "snakemake is not installed (scripts/setup.sh installs it)"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const std::filesystem::path kProject = std::filesystem::path(GENESTITCH_TEST_DATA) / ".." / "..";

// A sample folder under work/samples holding the named files of the bundled example.
void sample_of_example(const TempFolder& work, const std::string& sample,
                       std::initializer_list<const char*> names) {
    const auto folder = work.path() / "samples" / sample;
    std::filesystem::create_directories(folder);
    for (const char* name : names)
        std::filesystem::copy_file(kProject / "examples" / name, folder / name);
}

std::string snakemake_in(const TempFolder& work, const std::string& config) {
    return "cd '" + work.path().string() + "' && snakemake -s '" +
           (kProject / "workflow" / "Snakefile").string() + "' -j 2 --config " + config +
           " genestitch='" + GENESTITCH_BINARY + "' > snakemake.out 2>&1";
}

TEST(Workflow, OneRunPerSampleFolder) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    for (const char* sample : {"a", "b"})
        sample_of_example(work, sample, {"genes.fa", "reads_A.fq", "reads_B.fq"});
    ASSERT_EQ(std::system(snakemake_in(work, "samples=samples read_length=150").c_str()), 0)
        << work.read("snakemake.out");
    for (const char* sample : {"a", "b"}) {
        const auto folder = work.path() / "samples" / sample;
        auto read = [&](const std::string& name) {
            return work.read("samples/" + std::string(sample) + "/" + name);
        };
        EXPECT_TRUE(
            read("genestitch_console.log").ends_with("所有程序运行完毕，输入回车退出程序: \n\n"))
            << sample;
        EXPECT_TRUE(contains(read(std::string(kAllResultsName)), "_有突变(验证)")) << sample;
        EXPECT_FALSE(std::filesystem::exists(folder / "genestitch_console.log.part"));
    }
    EXPECT_EQ(work.read("samples/a/" + std::string(kAllResultsName)),
              work.read("samples/b/" + std::string(kAllResultsName)));
}

// A sample whose run stops (here: no clean data) never stops the others, with no --keep-going: its
// failure is recorded with the run's own words, its console kept, and no VCF or TSV without
// records left; the summary of all samples names it. Each VCF column is named after its sample.
TEST(Workflow, AFailedSampleIsRecordedAndTheOthersRun) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    sample_of_example(work, "bad", {"genes.fa"});
    sample_of_example(work, "good", {"genes.fa", "reads_A.fq", "reads_B.fq"});
    ASSERT_EQ(std::system(snakemake_in(work, "samples=samples read_length=150").c_str()), 0)
        << work.read("snakemake.out");
    EXPECT_TRUE(work.exists("samples/good/genestitch_console.log"));
    EXPECT_FALSE(work.exists("samples/bad/genestitch_console.log"));
    EXPECT_TRUE(
        contains(work.read("samples/bad/genestitch_console.failed.log"), "clean data文件不存在"));
    EXPECT_FALSE(work.exists("samples/bad/00_突变.vcf"));
    EXPECT_FALSE(work.exists("samples/bad/00_突变汇总.tsv"));
    EXPECT_TRUE(
        contains(work.read("samples/good/00_突变.vcf"), "\tFORMAT\tgood/reads_B\tgood/reads_A\n"));

    const std::string table = work.read("samples/00_全部样品汇总.tsv");
    EXPECT_TRUE(table.starts_with("\xEF\xBB\xBF样品文件夹\t状态\t样品\t基因\t文件\t"));
    EXPECT_TRUE(
        contains(table, "\nbad\t失败\tclean data文件不存在，确保文件和此程序位于同一文件夹！\n"))
        << table;
    EXPECT_TRUE(contains(table, "\ngood\t完成\treads_A\tcat_addgene11664\treads_A.fq\t21\t"));
    // As many rows for the good sample as its own table has.
    EXPECT_EQ(occurrences(table, "\ngood\t完成\t"),
              lines_of(work.read("samples/good/00_突变汇总.tsv")).size() - 1);
    const std::string page = work.read("samples/00_全部样品.html");
    EXPECT_TRUE(contains(page, "<span class=\"failed\">失败：clean data文件不存在"));
    EXPECT_TRUE(contains(page, "<a href=\"good/00_报告.html\">"));
    EXPECT_TRUE(contains(page, "c.360_361insGGCGGC"));
}

// A file added to a finished sample runs it again; the sample beside it is left alone.
TEST(Workflow, ANewFileRunsItsSampleAgain) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    sample_of_example(work, "a", {"genes.fa", "reads_A.fq"});
    sample_of_example(work, "b", {"genes.fa", "reads_A.fq"});
    ASSERT_EQ(std::system(snakemake_in(work, "samples=samples").c_str()), 0)
        << work.read("snakemake.out");
    const std::string b_before = work.read("samples/b/genestitch_console.log");
    std::filesystem::copy_file(kProject / "examples" / "reads_B.fq",
                               work.path() / "samples" / "a" / "reads_B.fq");
    ASSERT_EQ(std::system(snakemake_in(work, "samples=samples").c_str()), 0)
        << work.read("snakemake.out");
    EXPECT_TRUE(
        contains(work.read("samples/a/genestitch_console.log"), "clean data文件为:reads_B.fq"));
    EXPECT_EQ(work.read("samples/b/genestitch_console.log"), b_before);
    // The summary follows: the sample's page names the file that came.
    EXPECT_TRUE(contains(work.read("samples/a/00_报告.html"), "reads_B.fq"));
    EXPECT_GT(
        std::filesystem::last_write_time(work.path() / "samples" / "00_全部样品.html"),
        std::filesystem::last_write_time(work.path() / "samples" / "b" / "genestitch.status"));
}

TEST(Workflow, TheReadLengthIsAutoOrAtLeastTwiceTheSliceLength) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    std::filesystem::create_directories(work.path() / "samples" / "a");
    for (const char* config : {"samples=samples read_length=0", "samples=samples read_length=41",
                               "samples=samples read_length=abc"}) {
        EXPECT_NE(std::system(snakemake_in(work, config).c_str()), 0) << config;
        EXPECT_TRUE(
            contains(work.read("snakemake.out"), "must be auto or a whole number of at least 42"))
            << work.read("snakemake.out");
    }
    // Without read_length the workflow answers auto.
    TempFolder auto_work;
    sample_of_example(auto_work, "a", {"genes.fa", "reads_A.fq"});
    ASSERT_EQ(std::system(snakemake_in(auto_work, "samples=samples").c_str()), 0)
        << auto_work.read("snakemake.out");
    EXPECT_TRUE(
        contains(auto_work.read("samples/a/" + std::string(kAllResultsName)), "_无突变(验证)"));
}

TEST(Workflow, BothStrandsOnRequest) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    sample_of_example(work, "a", {"genes.fa", "reads_A.fq"});
    ASSERT_EQ(std::system(
                  snakemake_in(work, "samples=samples read_length=150 both_strands=true").c_str()),
              0)
        << work.read("snakemake.out");
    EXPECT_TRUE(contains(work.read("samples/a/genestitch_console.log"), "双链搜索："));
}

}  // namespace
}  // namespace genestitch
