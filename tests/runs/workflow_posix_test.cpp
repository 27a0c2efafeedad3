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

// `options` go before the config: Snakemake's own, as --set-threads.
std::string snakemake_in(const TempFolder& work, const std::string& config,
                         const std::string& options = "",
                         const std::string& genestitch = GENESTITCH_BINARY) {
    return "cd '" + work.path().string() + "' && snakemake -s '" +
           (kProject / "workflow" / "Snakefile").string() + "' -j 2 " + options + " --config " +
           config + " genestitch='" + genestitch + "' > snakemake.out 2>&1";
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
    EXPECT_TRUE(table.starts_with("\xEF\xBB\xBF样品文件夹\t状态\t样品\t基因\t位置\t"));
    EXPECT_TRUE(
        contains(table, "\nbad\t失败\tclean data文件不存在，确保文件和此程序位于同一文件夹！\n"))
        << table;
    EXPECT_TRUE(contains(table, "\ngood\t完成\treads_A\tcat_addgene11664\t361\t"));
    // As many rows for the good sample as its own table has real alleles.
    EXPECT_EQ(occurrences(table, "\ngood\t完成\t"),
              occurrences(work.read("samples/good/00_突变汇总.tsv"), "\t真实突变"));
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

// A sample whose second file is cut short fails halfway, after its first file's genes gave
// mutations: its status and the summary's row name the file and say what to do, its result files
// are moved aside where nothing collects them, and no mutation of it shows; the samples beside it
// are as ever. With the file whole again the sample runs again and its results take their place.
TEST(Workflow, ASampleWithACutFileFailsAndLeavesNoResultsWhereTheyAreCollected) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    for (const char* sample : {"one", "two"})
        sample_of_example(work, sample, {"genes.fa", "reads_A.fq", "reads_B.fq"});
    sample_of_example(work, "cut", {"genes.fa"});
    const std::string cut = (work.path() / "samples" / "cut").string();
    const std::string gzip_example = "gzip -c '" + (kProject / "examples").string() + "/reads_";
    ASSERT_EQ(std::system((gzip_example + "A.fq' > '" + cut + "/cut_R1.fq.gz' && " + gzip_example +
                           "B.fq' | head -c 3000 > '" + cut + "/cut_R2.fq.gz'")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(snakemake_in(work, "samples=samples read_length=150").c_str()), 0)
        << work.read("snakemake.out");

    const std::string why =
        "请注意\"cut_R2.fq.gz\"文件解压失败，压缩数据损坏或不完整! 请重新下载或重新压缩该文件！";
    EXPECT_EQ(work.read("samples/cut/genestitch.status"), "失败\t" + why + "\t退出状态1\n");
    for (const char* name : {"00_突变.vcf", "00_突变汇总.tsv", "00_结论序列.fa", "00_比对.bam",
                             "00_比对.bam.bai", "00_报告.html", "00_拼接结果（所有）.txt"})
        EXPECT_FALSE(work.exists("samples/cut/" + std::string(name))) << name;
    for (const char* name : {"00_突变.vcf", "00_突变汇总.tsv", "00_结论序列.fa", "00_日志.txt"})
        EXPECT_TRUE(work.exists("samples/cut/失败的运行/" + std::string(name))) << name;
    EXPECT_TRUE(
        contains(work.read("logs/genestitch/cut.log"), "--threads 2 samples/cut: exit status 1\n"));

    const std::string table = work.read("samples/00_全部样品汇总.tsv");
    EXPECT_TRUE(contains(table, "\ncut\t失败\t" + why + "\n")) << table;
    EXPECT_EQ(occurrences(table, "\ncut\t"), 1u) << table;
    for (const char* sample : {"one", "two"})
        EXPECT_EQ(
            occurrences(table, "\n" + std::string(sample) + "\t完成\t"),
            lines_of(work.read("samples/" + std::string(sample) + "/00_突变汇总.tsv")).size() - 1)
            << sample;
    const std::string page = work.read("samples/00_全部样品.html");
    const std::size_t row = page.find("<tr><td>cut</td>");
    ASSERT_NE(row, std::string::npos) << page;
    const std::string cut_row = page.substr(row, page.find("</tr>", row) - row);
    EXPECT_TRUE(contains(cut_row, "失败：请注意&quot;cut_R2.fq.gz&quot;文件解压失败")) << cut_row;
    EXPECT_TRUE(contains(cut_row, "<td>0：—</td><td>—</td>")) << cut_row;
    EXPECT_TRUE(contains(cut_row, "<a href=\"cut/genestitch_console.failed.log\">")) << cut_row;
    EXPECT_TRUE(contains(page, "<a href=\"one/00_报告.html\">"));
    EXPECT_EQ(occurrences(page, "c.360_361insGGCGGC"), 2u) << "one's and two's, never cut's";

    ASSERT_EQ(std::system((gzip_example + "B.fq' > '" + cut + "/cut_R2.fq.gz'").c_str()), 0);
    ASSERT_EQ(std::system(snakemake_in(work, "samples=samples read_length=150").c_str()), 0)
        << work.read("snakemake.out");
    EXPECT_TRUE(work.read("samples/cut/genestitch.status").starts_with("完成\t"));
    EXPECT_FALSE(work.exists("samples/cut/失败的运行"));
    EXPECT_TRUE(contains(work.read("samples/cut/00_突变.vcf"), "\tFORMAT\tcut/cut\n"));
    EXPECT_TRUE(contains(work.read("samples/00_全部样品汇总.tsv"), "\ncut\t完成\tcut\t"));
}

// A run stopped from outside, as a cluster stops a job out of memory or time, takes its job's shell
// with it and leaves no status, only the folder's lock beside what it wrote so far: those files go
// aside as a failed run's do, the job counts as failed and no summary is written.
TEST(Workflow, ARunStoppedFromOutsideLeavesNoResultsWhereTheyAreCollected) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    for (const char* sample : {"good", "stopped"})
        sample_of_example(work, sample, {"genes.fa", "reads_A.fq"});
    work.write("stopping-build",
               "#!/bin/sh\n"
               "for folder; do :; done\n"
               "case \"$folder\" in *stopped) ;; *) exec '" +
                   std::string(GENESTITCH_BINARY) +
                   "' \"$@\" ;; esac\n"
                   ": > \"$folder/00_运行中.lock\"\n"
                   "echo '##fileformat=VCFv4.2' > \"$folder/00_突变.vcf\"\n"
                   "kill -KILL $PPID\n");
    std::filesystem::permissions(work.path() / "stopping-build", std::filesystem::perms::owner_all);
    EXPECT_NE(std::system(snakemake_in(work, "samples=samples", "--keep-going",
                                       (work.path() / "stopping-build").string())
                              .c_str()),
              0);
    EXPECT_FALSE(work.exists("samples/stopped/genestitch.status")) << work.read("snakemake.out");
    EXPECT_FALSE(work.exists("samples/stopped/00_突变.vcf"));
    EXPECT_TRUE(work.exists("samples/stopped/失败的运行/00_突变.vcf"));
    EXPECT_TRUE(work.read("samples/good/genestitch.status").starts_with("完成\t"));
    EXPECT_TRUE(work.exists("samples/good/00_突变.vcf"));
    EXPECT_FALSE(work.exists("samples/00_全部样品汇总.tsv"));
}

// The options and the program's version are what the results depend on: a change of either runs
// the samples again, the threads and resources (which leave the results alone) never do.
TEST(Workflow, ChangedOptionsOrAnotherBuildRunTheSamplesAgain) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    for (const char* sample : {"a", "b"})
        sample_of_example(work, sample, {"genes.fa", "reads_A.fq"});
    auto run = [&](const std::string& config, const std::string& options = "",
                   const std::string& genestitch = GENESTITCH_BINARY) {
        EXPECT_EQ(std::system(snakemake_in(work, config, options, genestitch).c_str()), 0)
            << work.read("snakemake.out");
        return work.read("snakemake.out");
    };
    const std::string nothing = "Nothing to be done";
    EXPECT_FALSE(contains(run("samples=samples"), nothing));
    EXPECT_TRUE(contains(work.read("logs/genestitch/a.log"),
                         "genestitch --read-length auto --threads 2 samples/a: exit status 0\n"));
    EXPECT_TRUE(contains(run("samples=samples threads=1 mem_mb=2000 runtime=30",
                             "--set-threads genestitch=1 --set-resources genestitch:mem_mb=900"),
                         nothing));

    EXPECT_FALSE(contains(run("samples=samples both_strands=true"), nothing));
    for (const char* sample : {"a", "b"})
        EXPECT_TRUE(contains(
            work.read("samples/" + std::string(sample) + "/genestitch_console.log"), "双链搜索："))
            << sample;
    EXPECT_TRUE(contains(run("samples=samples both_strands=true"), nothing));

    // A build that says another version.
    work.write("other-build",
               "#!/bin/sh\n[ \"$1\" = --version ] && echo 'genestitch 0.0 (build x)' && "
               "exit 0\nexec '" +
                   std::string(GENESTITCH_BINARY) + "' \"$@\"\n");
    std::filesystem::permissions(work.path() / "other-build", std::filesystem::perms::owner_all);
    const std::string again =
        run("samples=samples both_strands=true", "", (work.path() / "other-build").string());
    EXPECT_EQ(occurrences(again, "reason: Params have changed since last execution"), 2u) << again;
}

}  // namespace
}  // namespace genestitch
