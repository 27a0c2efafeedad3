// Many sample folders under the shipped Snakemake workflow: one run per folder, answers piped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "results/result_table.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(Workflow, OneRunPerSampleFolder) {
    if (std::system("command -v snakemake >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "snakemake is not installed (scripts/setup.sh installs it)";
    const std::filesystem::path project = std::filesystem::path(GENESTITCH_TEST_DATA) / ".." / "..";
    TempFolder work;
    for (const char* sample : {"a", "b"}) {
        const auto folder = work.path() / "samples" / sample;
        std::filesystem::create_directories(folder);
        for (const char* name : {"genes.fa", "reads_A.fq", "reads_B.fq"})
            std::filesystem::copy_file(project / "examples" / name, folder / name);
    }
    const std::string command = "cd '" + work.path().string() + "' && snakemake -s '" +
                                (project / "workflow" / "Snakefile").string() +
                                "' -j 2 --config samples=samples genestitch='" + GENESTITCH_BINARY +
                                "' > snakemake.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << work.read("snakemake.out");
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

}  // namespace
}  // namespace genestitch
