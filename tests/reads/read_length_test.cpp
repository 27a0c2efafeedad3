/*
 * Checks how the length of the clean reads is settled, from the statistics up to whole runs of the
 * tool. Scripted answers serve the prompts in order, and the tests compare the console text, the
 * stamped log and the number of prompts. Reads of one length need no question; mixed lengths bring
 * statistics and a prompt, repeated until the answer is a whole number of at least two slice
 * lengths, after which shorter reads are dropped. The last test calls that step directly on
 * collected hits.
 */
#include "reads/read_length.hpp"

#include <gtest/gtest.h>

#include "app/driver.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(ReadLengthStatistics, InterpolatedPercentilesInShortestForm) {
    // The input need not be sorted. Sorted it is 149, 150, 150, 151, and a fraction p falls at
    // position 3p: 0.75 gives 2.25, a quarter of the way from 150 to 151, so 150.25.
    const std::vector<std::int64_t> lengths = {150, 149, 150, 151};
    EXPECT_EQ(decimal_text(percentile(lengths, 0.5)), "150.0");
    EXPECT_EQ(decimal_text(percentile(lengths, 0.75)), "150.25");
    EXPECT_EQ(decimal_text(percentile(lengths, 0.25)), "149.75");
    EXPECT_EQ(decimal_text(percentile({7}, 0.25)), "7.0");
    EXPECT_EQ(decimal_text(percentile({1, 2}, 0.25)), "1.25");
    EXPECT_EQ(decimal_text(percentile({100, 101, 102}, 0.5)), "101.0");
}

TEST(ReadLengthAnswer, WholeNumbersOnly) {
    // Space around the number is ignored, including a tab and the wide U+3000, one sign is
    // allowed, and full-width digits count as digits. Negative values parse here; too small a
    // length is refused later, when the answer is used.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"150", 150},        {"  140", 140},          {"+12 ", 12},
        {"-3", -3},          {"０１５０", 150},       {"\t7\u3000", 7},
        {"", std::nullopt},  {"150.5", std::nullopt}, {"150bp", std::nullopt},
        {"+", std::nullopt}, {"1 5", std::nullopt},   {"--1", std::nullopt}};
    for (const auto& [answer, value] : cases)
        EXPECT_EQ(parse_whole_number(answer), value) << answer;
}

const std::string& kGene = testing::kNinetyLetterGene;

std::string fastq(const std::string& header, const std::string& read) {
    return testing::fastq_record(header, read);
}

TEST(ReadLength, NonUniformLengthsAskUntilAWholeNumberAndFilter) {
    TempFolder folder;
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    folder.write("r.fq", fastq("@a", kGene.substr(0, 50)) + fastq("@b", kGene.substr(0, 49)) +
                             fastq("@c", kGene.substr(0, 50)) + fastq("@d", kGene.substr(0, 51)));
    // "50.5" is no whole number, so statistics and prompt appear a second time; "  50" is then
    // taken. The first and last answers go to other prompts.
    const RunResult run = run_tool(folder, {"", "50.5", "  50", ""});
    const std::string stats =
        "请注意，clean "
        "reads长度不一致，最大值为51，最小值为49，中位数为50.0，上四分位为50.25，下四分位为49.75";
    const std::string prompt = "请输入需要的clean reads长度，小于此长度的clean reads将被过滤掉: ";
    EXPECT_TRUE(contains(run.console, stats + "\n" + prompt + stats + "\n" + prompt));
    const std::string log = folder.read("00_日志.txt");
    // The log holds the statistics once per question, stamped, without the prompt between them.
    EXPECT_TRUE(
        contains(log, std::string(kStamp) + " " + stats + "\n" + kStamp + " " + stats + "\n"));
    // Three reads of 50 or more remain: not enough to confirm a pair.
    EXPECT_FALSE(contains(run.console, "无突变1"));
}

// Reads of three lengths, in a folder of their own.
void write_mixed_lengths(const TempFolder& folder) {
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    std::string reads;
    // Lengths run 60, 61, 62 twice over. For the six sorted values the quartiles sit at positions
    // 1.25, 2.5 and 3.75, which gives 60.25, 61.0 and 61.75.
    for (int i = 0; i < 6; ++i)
        reads +=
            fastq("@r" + std::to_string(i), kGene.substr(0, 60 + static_cast<std::size_t>(i % 3)));
    folder.write("r.fq", reads);
}

const std::string kMixedStatistics =
    "请注意，clean "
    "reads长度不一致，最大值为62，最小值为60，中位数为61.0，上四分位为61.75，下四分位为60.25";
const std::string kLengthPrompt =
    "请输入需要的clean reads长度，小于此长度的clean reads将被过滤掉: ";

// A length below two slices is asked again, with the least length of the pass: 36, then 42.
TEST(ReadLength, TooShortAnAnswerIsAskedAgain) {
    TempFolder folder;
    write_mixed_lengths(folder);
    // First pass, slices of 18: 0 and 35 are refused and 36 is taken. Second pass, slices of 21:
    // 36 is now refused and 42 taken. With the three empty answers that makes eight prompts.
    const RunResult run = run_tool(folder, {"", "0", "35", "36", "", "36", "42", ""});
    EXPECT_EQ(run.status, 0) << run.console;
    const auto again = [](const char* least) {
        return "请注意，读长不能小于" + std::string(least) + "（切片长度的2倍）\n" +
               kMixedStatistics + "\n" + kLengthPrompt;
    };
    EXPECT_TRUE(contains(
        run.console, kMixedStatistics + "\n" + kLengthPrompt + again("36") + again("36") + "\n"))
        << run.console;
    EXPECT_TRUE(contains(run.console, kLengthPrompt + again("42") + "\n")) << run.console;
    EXPECT_EQ(run.prompts, 8u);
    const std::string log = folder.read("00_日志.txt");
    EXPECT_EQ(occurrences(log, std::string(kStamp) + " 请注意，读长不能小于36（切片长度的2倍）\n" +
                                   kStamp + " " + kMixedStatistics + "\n"),
              2u);
    EXPECT_EQ(occurrences(log, " 请注意，读长不能小于42（切片长度的2倍）\n"), 1u);
}

// A length given for the run answers every question as the same typed answer would.
TEST(ReadLength, AGivenLengthAnswersAsTyped) {
    TempFolder typed_folder, given_folder;
    write_mixed_lengths(typed_folder);
    write_mixed_lengths(given_folder);
    const RunResult typed = run_tool(typed_folder, {"", "61", "", "61", ""});
    RunOptions options;
    options.read_length = {ReadLengthAnswer::Kind::given, 61};
    // Only the three empty answers are still asked for, yet the console must match the typed run,
    // so the length questions are printed all the same.
    const RunResult given = run_tool(given_folder, {"", "", ""}, options);
    EXPECT_EQ(given.console, typed.console);
    EXPECT_EQ(given.prompts, 3u);
    EXPECT_EQ(log_body(given_folder), log_body(typed_folder));
}

TEST(ReadLength, UniformLengthIsTakenAsIs) {
    TempFolder folder;
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    std::string reads;
    for (int i = 0; i < 5; ++i) reads += fastq("@r" + std::to_string(i), kGene.substr(0, 50));
    folder.write("r.fq", reads);
    const RunResult run = run_tool(folder, {""});
    EXPECT_TRUE(contains(run.console, "r.fq文件clean reads长度为50 bp\n"));
    EXPECT_TRUE(contains(folder.read("00_日志.txt"),
                         std::string(kStamp) + " r.fq文件clean reads长度为50bp\n"));
    EXPECT_FALSE(contains(run.console, "不一致"));
}

TEST(ReadLength, FileWithoutHitReadIsSkipped) {
    TempFolder folder;
    folder.write("ref.fa", ">G\n" + kGene + "\n");
    // Neither a read without a slice nor ">" headers without any "@" give a hit read.
    folder.write("a.fq", fastq("@x", std::string(60, 'C')) + ">y\n" + kGene.substr(0, 60) + "\n" +
                             std::string(200, '\n'));
    std::string reads;
    for (int i = 0; i < 6; ++i) reads += fastq("@r" + std::to_string(i), kGene.substr(0, 60));
    folder.write("b.fq", reads);
    // No answer for a length is supplied: a.fq is skipped before any question, and b.fq has reads
    // of one length.
    const RunResult run = run_tool(folder, {"", ""});
    EXPECT_TRUE(contains(run.console,
                         "\n请注意，在a.fq中未搜索到匹配参考基因的clean reads，跳过此文件！\n"));
    EXPECT_TRUE(contains(folder.read("00_日志.txt"),
                         std::string(kStamp) +
                             " 请注意，在a.fq中未搜索到匹配参考基因的clean reads，跳过此文件！\n"));
    EXPECT_TRUE(contains(run.console, "b.fq文件clean reads长度为60 bp"));
    EXPECT_TRUE(contains(run.console, "所有程序运行完毕，输入回车退出程序: "));
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

TEST(ReadLength, FilterKeepsLinkedReadsOfAtLeastTheLengthInOrder) {
    using namespace genestitch::testing;
    const ReferenceGenes genes = {{"G", kGene}};
    const SliceTable table = cut_slices(genes, 18);
    HitCollector collector(table);
    CleanDataFile file;
    file.name = "r.fq";
    // Taken from the start of the gene, even the read of 40 letters holds two slices of 18, so all
    // five are linked and only their length can drop them.
    const std::vector<std::size_t> sizes = {50, 49, 50, 51, 40};
    for (std::size_t i = 0; i < sizes.size(); ++i)
        collector.search_read("@" + std::to_string(i), kGene.substr(0, sizes[i]), file.hits);
    for (std::uint32_t e = 0; e < file.hits.size(); ++e)
        if (file.hits[e].linked) file.linked.push_back(e);
    ASSERT_EQ(file.linked.size(), 5u);
    StepHarness h({"50"});
    EXPECT_EQ(settle_read_length(h.session(), file, 18)->length, 50);
    // These are places in file.hits, not lengths. The reads of 49 and 40 go, those of exactly 50
    // stay, and the order is kept.
    EXPECT_EQ(file.linked, (std::vector<std::uint32_t>{0, 2, 3}));
}

}  // namespace
}  // namespace genestitch
