// Many sample folders under the shipped Snakemake workflow: one run per folder, answers piped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "results/result_table.hpp"
#include "support/run_harness.hpp"

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body,
// before any work. The caller supplies the closing semicolon.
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
    // The folder "samples" is the one that the tests name in samples=samples, relative to the work
    // folder.
    const auto folder = work.path() / "samples" / sample;
    std::filesystem::create_directories(folder);
    // copy_file throws when the target exists, so a name may be given only once per sample.
    for (const char* name : names)
        std::filesystem::copy_file(kProject / "examples" / name, folder / name);
}

// The config text goes in unquoted so that the shell splits "samples=samples read_length=150" into
// separate settings. The paths are in single quotes, which allows spaces but no single quote
// within them. With --keep-going, a failed sample does not stop the independent ones, and -j 2
// lets two run at once. All output goes to snakemake.out in the work folder, where the tests read
// it for their messages.
std::string snakemake_in(const TempFolder& work, const std::string& config) {
    return "cd '" + work.path().string() + "' && snakemake -s '" +
           (kProject / "workflow" / "Snakefile").string() + "' -j 2 --keep-going --config " +
           config + " genestitch='" + GENESTITCH_BINARY + "' > snakemake.out 2>&1";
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
    // Both samples hold the same input, so running them under one workflow must not make their
    // results differ.
    EXPECT_EQ(work.read("samples/a/" + std::string(kAllResultsName)),
              work.read("samples/b/" + std::string(kAllResultsName)));
}

// A sample whose run stops (here: no clean data) is a failed job with its console kept; the good
// sample beside it is done.
TEST(Workflow, AFailedRunIsAFailedJob) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    sample_of_example(work, "good", {"genes.fa", "reads_A.fq", "reads_B.fq"});
    sample_of_example(work, "bad", {"genes.fa"});
    // The workflow as a whole reports failure even though the good sample is finished.
    EXPECT_NE(std::system(snakemake_in(work, "samples=samples read_length=150").c_str()), 0);
    EXPECT_TRUE(work.exists("samples/good/genestitch_console.log"));
    // The ordinary log name is left for finished runs; the console of a failed one is kept under
    // another name, so the two can be told apart by file name.
    EXPECT_FALSE(work.exists("samples/bad/genestitch_console.log"));
    EXPECT_TRUE(
        contains(work.read("samples/bad/genestitch_console.failed.log"), "clean data文件不存在"));
}

TEST(Workflow, TheReadLengthIsAutoOrAtLeastTwiceTheSliceLength) {
    SKIP_WITHOUT_SNAKEMAKE();
    TempFolder work;
    // The sample folder stays empty: the message expected below is about the setting, not about
    // absent input.
    std::filesystem::create_directories(work.path() / "samples" / "a");
    // 41 is the largest whole number still refused, as the slices are up to 21 letters long and
    // twice that is 42. The other two cover zero and text that is no number.
    for (const char* config : {"samples=samples read_length=0", "samples=samples read_length=41",
                               "samples=samples read_length=abc"}) {
        EXPECT_NE(std::system(snakemake_in(work, config).c_str()), 0) << config;
        EXPECT_TRUE(
            contains(work.read("snakemake.out"), "must be auto or a whole number of at least 42"))
            << work.read("snakemake.out");
    }
    // Without read_length the workflow answers auto.
    TempFolder auto_work;
    // Only reads_A.fq is given, and the result is then without a mutation; the first test adds
    // reads_B.fq and expects one.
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
    // The console text is the evidence that the setting travelled through the workflow to the
    // program.
    EXPECT_TRUE(contains(work.read("samples/a/genestitch_console.log"), "双链搜索："));
}

}  // namespace
}  // namespace genestitch
