// Whole runs on gzip-compressed clean data and references, as sequencers deliver them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "results/result_table.hpp"
#include "support/gzip_data.hpp"
#include "support/run_harness.hpp"
#include "support/sample_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

struct Data {
    std::string reference;
    std::string reads;  // FASTQ with CR LF line ends
};

Data sample_data() {
    SampleData data(77);
    const std::string gene = data.gene(10);
    std::string reads;
    int n = 0;
    for (const std::string& r : data.tiled_reads(gene, 150, 2))
        reads += fastq_record("@s" + std::to_string(n++), r, 'F', "\r\n");
    return {">g\n" + gene + "\n", reads};
}

// Several members, as parallel compressors write.
std::string in_members(const std::string& text) {
    // The last member takes what the division leaves over: 100 bytes split into 33, 33 and 34. The
    // cuts ignore line ends, so a record can start in one member and end in the next.
    const std::size_t third = text.size() / 3;
    return gzip_member(text.substr(0, third)) + gzip_member(text.substr(third, third), 1) +
           gzip_member(text.substr(2 * third), 9);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text. With s_1.fq turned into s_1.fq.gz the new text
    // holds the old one, and a search from the same place would find it forever. For the same
    // reason the searched text must not be empty.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

struct Outcome {
    std::string console, all_results, log;
    std::vector<std::string> names;
};

Outcome run_folder(const TempFolder& folder, std::vector<std::string> answers) {
    Outcome out;
    out.console = run_tool(folder, std::move(answers)).console;
    // A run that stops early may leave no results file; all_results is then empty, as it is for an
    // empty file. The log is read without such a test, so the run must have got far enough to
    // create it.
    if (folder.exists(std::string(kAllResultsName)))
        out.all_results = folder.read(std::string(kAllResultsName));
    out.log = folder.read("00_日志.txt");
    out.names = folder.names();
    return out;
}

TEST(CompressedInput, ReadsLikeThePlainFile) {
    const Data data = sample_data();
    TempFolder plain, packed;
    plain.write("genes.fa", data.reference);
    plain.write("s_1.fq", data.reads);
    packed.write("genes.fa", data.reference);
    // The smallest file is taken as the reference, so the packed reads must still be larger than
    // genes.fa.
    packed.write("s_1.fq.gz", in_members(data.reads));
    const Outcome a = run_folder(plain, {"", ""});
    const Outcome b = run_folder(packed, {"", ""});
    EXPECT_TRUE(contains(b.console, "clean data文件为:s_1.fq.gz\n"));
    EXPECT_TRUE(contains(b.console, ">g_s_1.fq.gz_无突变1_覆盖度"));
    // Renaming the file in the plain run's output must give the packed run's output exactly: the
    // same counts, order and sequences.
    EXPECT_EQ(b.all_results, replaced(a.all_results, "s_1.fq", "s_1.fq.gz"));
    EXPECT_EQ(b.console, replaced(a.console, "s_1.fq", "s_1.fq.gz"));
    EXPECT_TRUE(packed.exists("00_g_s_1.fq.gz_（clean_reads_提取）.txt"));
    EXPECT_EQ(packed.read("00_g_s_1.fq.gz_（clean_reads_提取）.txt"),
              replaced(plain.read("00_g_s_1.fq_（clean_reads_提取）.txt"), "s_1.fq", "s_1.fq.gz"));
}

TEST(CompressedInput, ContentDecidesNotTheName) {
    const Data data = sample_data();
    TempFolder folder;
    folder.write("genes.fa", data.reference);
    folder.write("plain.fq.gz", data.reads);                  // not compressed after all
    folder.write("packed.fq", gzip_member(data.reads));       // compressed under a plain name
    folder.write("reads.fastq.gz", gzip_member(data.reads));  // a candidate too
    const Outcome out = run_folder(folder, {"T"});
    for (const char* name : {"packed.fq", "plain.fq.gz", "reads.fastq.gz"})
        EXPECT_TRUE(
            contains(out.console, std::string("基于参考序列在") + name + "中搜索到clean reads"))
            << name;
    // Extract-only mode: one extraction file per file, the same reads in each.
    const std::string extracted = folder.read("00_g_plain.fq.gz_（clean_reads_提取）.txt");
    EXPECT_EQ(folder.read("00_g_packed.fq_（clean_reads_提取）.txt"),
              replaced(extracted, "plain.fq.gz", "packed.fq"));
    // The extract-only finish removes the reliable-results file that the start created.
    EXPECT_FALSE(folder.exists(std::string(kReliableResultsName)));
}

// BGZF is a chain of small gzip members closed by an empty one, so reading has to go on past each
// member's end.
TEST(CompressedInput, BgzfFileFromBgzip) {
    SKIP_WITHOUT_POSIX_SHELL();
    if (std::system("command -v bgzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "bgzip (Debian package tabix) is not installed";
    const Data data = sample_data();
    TempFolder folder;
    folder.write("genes.fa", data.reference);
    folder.write("s.fq", data.reads);
    const std::string command = "cd '" + folder.path().string() + "' && bgzip s.fq";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(folder.exists("s.fq.gz"));
    const Outcome out = run_folder(folder, {"", ""});
    EXPECT_TRUE(contains(out.console, ">g_s.fq.gz_无突变1_覆盖度"));
    EXPECT_FALSE(contains(out.console, "解压失败"));
}

TEST(CompressedInput, DamagedDataStopsWhereItIsMet) {
    const Data data = sample_data();
    const std::string packed = gzip_member(data.reads);
    TempFolder folder;
    folder.write("genes.fa", data.reference);
    // A gzip member ends in 8 bytes of CRC and length. Dropping 200 takes these and part of the
    // compressed data, so the stream breaks off before its end.
    folder.write("a.fq.gz", packed.substr(0, packed.size() - 200));  // cut short
    folder.write("b.fq", data.reads);
    const Outcome out = run_folder(folder, {"", ""});
    EXPECT_TRUE(contains(out.console,
                         "\n请注意\"a.fq.gz\"文件解压失败，压缩数据损坏或不完整!\n"
                         "请重新下载或重新压缩该文件！\n\n输入回车退出程序: "));
    EXPECT_TRUE(out.log.ends_with(std::string(kStamp) +
                                  " 请注意a.fq.gz文件解压失败，压缩数据损坏或不完整!"
                                  "请重新下载或重新压缩该文件！\n"));
    EXPECT_FALSE(contains(out.console, "b.fq中"));  // nothing further
    EXPECT_TRUE(out.all_results.empty());
}

TEST(CompressedInput, TypedNameAndCompressedReference) {
    const Data data = sample_data();
    // g.fa has to be the smallest entry for this half; where folders are smaller, b_folder.fq
    // would be taken as the reference instead. The folder cannot be read as clean data, so the run
    // asks for a name and gets reads.gz.
    if (!kFoldersAreSmallest) {
        TempFolder folder;
        folder.write("g.fa", data.reference);
        std::filesystem::create_directory(folder.path() / "b_folder.fq");
        folder.write("reads.gz", gzip_member(data.reads));  // no candidate, but it can be typed
        const Outcome out = run_folder(folder, {"", "reads.gz", ""});
        EXPECT_TRUE(contains(out.console, ">g_reads.gz_无突变1_覆盖度"));
    }
    {
        TempFolder folder;
        std::filesystem::create_directory(folder.path() / "a_folder.fa");
        const std::string packed = gzip_member(data.reference);
        // The last 4 bytes of a gzip member give the length of the data. The x's take their place,
        // so everything inflates with a matching CRC and fails on the length.
        folder.write("genes.txt", packed.substr(0, packed.size() - 4) + std::string(9000, 'x'));
        // r.fq must be larger than the size the system reports for a_folder.fa, so that the folder
        // is picked as the reference and a name is asked for.
        folder.write("r.fq", std::string(10000, 'A'));
        const Outcome out = run_folder(folder, {"genes.txt"});
        EXPECT_TRUE(contains(out.console, "\n请注意\"genes.txt\"文件解压失败"));
    }
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

using namespace genestitch::testing;

// A CRC is checked at the end of its member, after the last bytes have been inflated: every
// record closed before that shows its messages, however the inflater's buffers fall.
TEST(CompressedInput, ADamagedReferenceShowsTheMessagesOfEveryRecordBeforeTheFault) {
    const std::size_t records = 60000;  // 5.6 MB: more than one of the inflater's buffers
    std::string reference;
    for (std::size_t i = 0; i < records; ++i) reference += ">g\n" + kNinetyLetterGene + "\n";
    std::string packed = gzip_member(reference, 1);
    // The CRC fills the bytes from size - 8 to size - 5, the length the last four. Flipping one
    // bit at size - 6 leaves the compressed data intact, so the fault shows only after the last
    // record has been inflated.
    packed[packed.size() - 6] ^= 0x01;  // the CRC
    TempFolder folder;
    folder.write("genes.fa.gz", packed);
    // Twice the packed size keeps genes.fa.gz the smaller file, and so the reference.
    folder.write("r.fq", std::string(packed.size() * 2, 'A'));
    const RunResult run = run_tool(folder, {""});
    // Each record but the first repeats the ID; the last is never closed.
    EXPECT_EQ(occurrences(run.console, "\n重复基因ID：g\n"), records - 2);
    EXPECT_TRUE(
        contains(run.console, "\n请注意\"genes.fa.gz\"文件解压失败，压缩数据损坏或不完整!"));
    EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace genestitch
