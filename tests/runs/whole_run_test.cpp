#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "app/discovery.hpp"
#include "results/result_table.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// Gene A with a mutant that has a new start in place of slices 1 and 2, slice 6 substituted and
// six letters inserted between slices 8 and 9; gene B plain; gene C whose pairs are held but no
// run of three slices.
struct Sample {
    std::string a, a_mutant, b, c;
    std::string reference;
    std::string reads1, reads2;
};

Sample make_sample() {
    SampleData data(2024);
    Sample s;
    s.a = data.gene(10);
    s.b = data.gene(12);
    s.c = data.gene(3);
    const std::string new_start = "ATG" + data.letters(33);
    const std::string substituted = data.letters(18);
    const std::string inserted = "GGCGGC";
    s.a_mutant = new_start + s.a.substr(36, 54) + substituted + s.a.substr(108, 36) + inserted +
                 s.a.substr(144);
    s.reference = ">A\n" + s.a + "\n>B\n" + s.b + "\n>C\n" + s.c + "\n";
    std::vector<std::string> reads1;
    for (const auto& source : {s.a, s.a_mutant, s.b})
        for (const std::string& r : data.tiled_reads(source, 150, 3)) reads1.push_back(r);
    for (int i = 0; i < 5; ++i) {
        reads1.push_back(data.letters(50) + s.c.substr(0, 36) + data.letters(64));
        reads1.push_back(data.letters(50) + s.c.substr(18, 36) + data.letters(64));
    }
    s.reads1 = fastq_of(reads1, "one");
    s.reads2 = fastq_of(data.tiled_reads(s.b, 150, 2), "two");
    return s;
}

TEST(WholeRun, BothPassesTwoFilesMutantsAndResultFiles) {
    const Sample sample = make_sample();
    TempFolder folder;
    folder.write("genes.fa", sample.reference);
    folder.write("reads1.fq", sample.reads1);
    folder.write("reads2.fq", sample.reads2);
    const RunResult run = run_tool(folder, {"", "go on"});
    const std::string log = folder.read("00_日志.txt");
    if (std::getenv("GENESTITCH_SHOW_RUN")) std::cerr << run.console;

    // Gene A: unmutated record 1, then mutant records numbered on; C is very poor but reliable.
    EXPECT_TRUE(contains(run.console, ">A_reads1.fq_无突变1_覆盖度"));
    EXPECT_TRUE(contains(run.console, ">A_reads1.fq_有突变2_"));
    EXPECT_TRUE(contains(run.console, ">C_reads1.fq_无突变1_覆盖度极差 " + sample.c));
    EXPECT_TRUE(contains(run.console, ">B_reads2.fq_无突变1_"));
    EXPECT_TRUE(contains(run.console, ">A_reads1.fq_有突变(验证)2_"));

    // The mutation messages of gene A in their order, and the attempts of three mutations.
    const std::size_t listing = log.find(" A存在以下可能突变位置：['A<1-2@");
    ASSERT_NE(listing, std::string::npos);
    const std::size_t first_attempt = log.find(" 参考以下突变位置进行序列拼接：['A<1-2:", listing);
    ASSERT_NE(first_attempt, std::string::npos);
    EXPECT_LT(first_attempt, log.find(" 去除['A<1-2']后进行拼接", first_attempt));
    EXPECT_TRUE(contains(log, "A<6-6@"));
    EXPECT_TRUE(contains(log, "A<9-8@GGCGGC为"));
    EXPECT_TRUE(contains(run.console, "参考以下突变位置进行序列拼接： {'A<1-2': '"));
    // All three mutations together give the mutant gene itself.
    EXPECT_TRUE(contains(run.console,
                         ">A_reads1.fq_有突变2_覆盖度极佳_3个突变位置 " + sample.a_mutant + "\n"));
    const std::string first_pass = log.substr(0, log.find(" 第一阶段拼接的所有结果："));
    std::size_t attempts = 0;
    for (std::size_t at = 0;
         (at = first_pass.find("参考以下突变位置进行序列拼接", at)) != std::string::npos; ++at)
        ++attempts;
    EXPECT_EQ(attempts, 7u);

    // The reliable file holds every unmutated record and only the excellent and good mutants.
    const std::string reliable = folder.read(std::string(kReliableResultsName));
    const std::string all = folder.read(std::string(kAllResultsName));
    ASSERT_TRUE(reliable.rfind("拼接结果较可靠的序列：\n", 0) == 0);
    ASSERT_TRUE(all.rfind("所有拼接结果：\n", 0) == 0);
    std::size_t nucleotides = 0;
    for (const std::string& line : lines_of(all)) {
        if (line.empty() || line[0] != '>') continue;
        const bool protein = contains(line, "_蛋白序列");
        nucleotides += !protein;
        EXPECT_EQ(contains(reliable, line + "\n"), contains(line, "无突变") ||
                                                       contains(line, "覆盖度极佳") ||
                                                       contains(line, "覆盖度好"))
            << line;
    }
    const std::string count = std::to_string(nucleotides);
    EXPECT_TRUE(contains(
        run.console, "\n成功拼接序列" + count + "条\n所有程序运行完毕，输入回车退出程序: \n\n"));
    const auto log_lines = lines_of(log);
    ASSERT_GE(log_lines.size(), 2u);
    EXPECT_EQ(log_lines[log_lines.size() - 2],
              std::string(kStamp) + " 成功拼接序列" + count + "条");
    EXPECT_EQ(log_lines.back(), std::string(kStamp) + " 所有程序运行完毕！");
    EXPECT_TRUE(contains(
        log, std::string(kStamp) + " 程序第一阶段运行完毕，\"ctrl+c\"关闭，输入回车进行验证\n"));
    EXPECT_TRUE(contains(log, std::string(kStamp) + " 全部拼接结果：\n"));
    // Both passes wrote a merged reads file (same name here: the clock is fixed).
    EXPECT_TRUE(folder.exists("00_clean_reads_合并（20250314090503）.txt"));
}

}  // namespace
}  // namespace genestitch
