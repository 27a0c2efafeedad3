#include "reads/extraction_files.hpp"

#include <gtest/gtest.h>

#include "support/run_harness.hpp"
#include "support/sample_data.hpp"
#include "text/checksum.hpp"
#include "text/utf8.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

const std::string& kG1 = kNinetyLetterGene;
const std::string kG2 =
    "ATGCCCGGGAAATTTCCCGGGTTTAAACCCGGGAAATTTGGGCCCAAATTTGGGCCCTTTAAAGGGCCCAAATTTCCCGGGAAATTTTGA";

// Quality lines made of '@', which must never be taken for headers.
std::string fastq(const std::string& header, const std::string& read,
                  const std::string& end = "\n") {
    return fastq_record(header, read, '@', end);
}

TEST(ExtractOnly, WritesExtractionAndMergedFilesAndRemovesTheReliableFile) {
    TempFolder folder;
    folder.write("ref.fa", ">G1\n" + kG1 + "\n>G2\n" + kG2 + "\n");
    // The records use CRLF, bare CR and LF line ends, with blank lines between the first two, and
    // all must be read alike. Two linked hits remain: the later "@a 1:N" for G1 and "@b" for G2.
    folder.write("r1.fq",
                 fastq("@a 1:N", kG1.substr(0, 60), "\r\n") + "\n\n" +
                     fastq("@b", kG2.substr(10, 70), "\r") +
                     fastq("@c", kG1.substr(30, 20)) +      // one slice: hit, not linked
                     fastq("@a 1:N", kG1.substr(20, 60)));  // same header again: replaces @a
    // "@d" holds 54 letters of each gene, so this one read counts as two hits, while ">only"
    // matches nothing. That is why the console reports 2 for this file as well.
    folder.write("r2.fq", fastq("@d", kG1.substr(18, 54) + kG2.substr(0, 54)) + ">only\nACGT\n");
    const RunResult run = run_tool(folder, {"start"});

    EXPECT_TRUE(contains(
        run.console,
        "\n clean reads提取中，请耐心等候…………\n基于参考序列在r1.fq中搜索到clean reads2条\n"));
    EXPECT_FALSE(
        contains(run.console, std::string(kStamp) + " 请耐心等候"));  // no wait message here
    EXPECT_TRUE(contains(
        run.console,
        "基于参考序列在r2.fq中搜索到clean reads2条\n\n clean reads提取完毕，输入回车退出程序: "));
    // The header line is the gene, "<", the read's header and the file name, with nothing between
    // the last two. The sequence is the later read's, from letter 20, not the first one's.
    EXPECT_EQ(folder.read("00_G1_r1.fq_（clean_reads_提取）.txt"),
              ">G1<@a 1:Nr1.fq\n" + kG1.substr(20, 60) + "\n");
    EXPECT_EQ(folder.read("00_G2_r1.fq_（clean_reads_提取）.txt"),
              ">G2<@br1.fq\n" + kG2.substr(10, 70) + "\n");
    const std::string both = kG1.substr(18, 54) + kG2.substr(0, 54);
    // The merged file adds a number to each header, and the numbering runs on across read files: 1
    // and 2 come from r1.fq, 3 and 4 from r2.fq.
    EXPECT_EQ(folder.read("00_clean_reads_合并（20250314090503）.txt"),
              ">G1<@a 1:Nr1.fq_1\n" + kG1.substr(20, 60) + "\n>G2<@br1.fq_2\n" +
                  kG2.substr(10, 70) + "\n" + ">G1<@dr2.fq_3\n" + both + "\n>G2<@dr2.fq_4\n" +
                  both + "\n");
    EXPECT_FALSE(folder.exists("00_拼接结果（较可靠）.txt"));
    const auto log = log_body(folder);
    EXPECT_EQ(log.back(), std::string(kStamp) + " clean reads提取完毕");
}

// A run killed while writing leaves a .tmp beside the file; the next run neither reads it as clean
// data nor leaves it behind, and writes each file whole.
TEST(ExtractionFiles, WrittenWholeWhateverAKilledRunLeftBehind) {
    TempFolder folder;
    const std::string read = kG1.substr(0, 60);
    const std::string extraction = "00_G1_r.fq_（clean_reads_提取）.txt";
    const std::string merged = "00_clean_reads_合并（20250314090503）.txt";
    folder.write("ref.fa", ">G1\n" + kG1 + "\n");
    folder.write("r.fq", fastq("@r1", read));
    folder.write(extraction + ".tmp", fastq("@torn", kG1.substr(10, 60)));
    folder.write(merged + ".tmp", ">G1<@torn");
    const RunResult run = run_tool(folder, {"T"});
    EXPECT_EQ(occurrences(run.console, "clean data文件为:"), 1u) << run.console;
    EXPECT_TRUE(contains(run.console, "clean data文件为:r.fq\n")) << run.console;
    EXPECT_EQ(folder.read(extraction), ">G1<@r1r.fq\n" + read + "\n");
    EXPECT_EQ(folder.read(merged), ">G1<@r1r.fq_1\n" + read + "\n");
    for (const std::string& name : folder.names()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

TEST(ExtractionFiles, UnsafeAndCollidingNamesStayInTheFolder) {
    TempFolder folder;
    const std::string read = kG1.substr(0, 60);
    // "a/b" and "a_b" have the same sequence, so "@r1" hits both, and both names become "a_b" once
    // made safe. Without a distinguishing mark, one gene's file would overwrite the other's.
    folder.write("ref.fa", ">a/b\n" + kG1 + "\n>a_b\n" + kG1 + "\n>..\\x\n" + kG2 + "\n");
    // The trailing line ends add no reads but make r.fq much larger than ref.fa; the smallest
    // entry in the folder is taken as the reference.
    folder.write("r.fq",
                 fastq("@r1", read) + fastq("@r2", kG2.substr(0, 60)) + std::string(1000, '\n'));
    run_tool(folder, {"T"});
    EXPECT_EQ(folder.read("00_a_b_r.fq_（clean_reads_提取）.txt"), ">a/b<@r1r.fq\n" + read + "\n");
    // The second gene to claim a name gets "~2" after the file part. The header inside still has
    // the raw name, so the two files can be told apart by content.
    EXPECT_EQ(folder.read("00_a_b_r.fq~2_（clean_reads_提取）.txt"),
              ">a_b<@r1r.fq\n" + read + "\n");
    // Only the backslash is replaced and the dots stay. Behind the "00_" prefix they no longer
    // name the parent folder.
    EXPECT_TRUE(folder.exists("00_.._x_r.fq_（clean_reads_提取）.txt"));
    const std::string merged = folder.read("00_clean_reads_合并（20250314090503）.txt");
    EXPECT_EQ(merged, ">a/b<@r1r.fq_1\n" + read + "\n>a_b<@r1r.fq_2\n" + read +
                          "\n>..\\x<@r2r.fq_3\n" + kG2.substr(0, 60) + "\n");
}

TEST(ExtractionFiles, NamesSafeOnEverySystem) {
    // Each replaced character gives its own underscore, so "<>|" becomes three. Spaces, hyphens,
    // dots and Chinese characters are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b\\c", "a_b_c"},
        {"NM_1:2", "NM_1_2"},
        {"x*y?z", "x_y_z"},
        {"q\"r", "q_r"},
        {"<>|", "___"},
        {"tab\there", "tab_here"},
        {"基因 名-1.2", "基因 名-1.2"},
    };
    for (const auto& [text, safe] : cases) EXPECT_EQ(safe_name_part(text), safe) << text;
    // A whole run: the file's header lines keep the raw texts.
    TempFolder folder;
    const std::string read = kG1.substr(0, 60);
    folder.write("ref.fa", ">NM_1:2*3?\"4|5\n" + kG1 + "\n");
#ifdef _WIN32
    const std::string reads = "r_1.fq";  // ':' cannot stand in a Windows file name
#else
    const std::string reads = "r:1.fq";
#endif
    folder.write(reads, fastq("@r1", read) + std::string(1000, '\n'));
    run_tool(folder, {"T"});
    // Both spellings of the read file give "r_1.fq" here, so one expected name serves every
    // system. The "?" and the quote next to it give the double underscore.
    EXPECT_EQ(folder.read("00_NM_1_2_3__4_5_r_1.fq_（clean_reads_提取）.txt"),
              ">NM_1:2*3?\"4|5<@r1" + reads + "\n" + read + "\n");
}

// Long names are cut in whole characters to 240 bytes and tagged with the CRC-32 of what they
// stand for (zlib's: crc32("abc") is 352441c2), first the gene part, then the file part too.
TEST(ExtractionFiles, LongNamesAreCutToFitAndTagged) {
    // This ending takes 29 bytes, since each Chinese character or full-width bracket is three.
    // That leaves 211 of the 240 for the stem.
    const std::string ending = "_（clean_reads_提取）.txt";
    const std::string gene_200 = std::string(200, 'g');
    const std::string cjk_80 = [] {
        std::string s;
        for (int i = 0; i < 80; ++i) s += "基";  // 240 bytes
        return s;
    }();
    struct Case {
        std::string gene, file, stem;
    };
    // "00_" and "_r.fq" take 8 bytes of the 211, so a gene part of up to 203 fits whole. At 204 it
    // needs a tag of 9 bytes, "~" and eight hex digits, which leaves 194 for the name. In the case
    // with two long parts, "00_", the gene's tag and "_" take 13 and the file's tag 9, so 189
    // letters of the file name remain.
    const Case cases[] = {
        {"abc", "r.fq", "00_abc_r.fq"},
        // 240 bytes exactly: not cut.
        {std::string(240 - 33 - 4, 'g'), "r.fq", "00_" + std::string(203, 'g') + "_r.fq"},
        {std::string(204, 'g'), "r.fq",
         "00_" + std::string(194, 'g') + "~" + crc32_tag(std::string(204, 'g')) + "_r.fq"},
        // A cut never splits a character: 194 bytes of room hold 64 three-byte ones.
        {cjk_80, "r.fq", "00_" + cjk_80.substr(0, 192) + "~" + crc32_tag(cjk_80) + "_r.fq"},
        // The file part's name is long too: the gene keeps its tag alone.
        {gene_200, std::string(250, 'f'),
         "00_~" + crc32_tag(gene_200) + "_" + std::string(189, 'f') + "~" +
             crc32_tag(std::string(250, 'f'))},
        // The tag is of the part made safe.
        {"a/" + std::string(210, 'b'), "r.fq",
         "00_a_" + std::string(192, 'b') + "~" + crc32_tag("a_" + std::string(210, 'b')) + "_r.fq"},
    };
    EXPECT_EQ(crc32_tag("abc"), "352441c2");
    for (const Case& c : cases) {
        const std::string stem = extraction_file_stem(c.gene, c.file);
        EXPECT_EQ(stem, c.stem) << c.gene.size() << " " << c.file.size();
        EXPECT_LE((stem + ending).size(), 240u);
        EXPECT_TRUE(utf8::is_valid(stem));
    }
}

TEST(CleanDataReader, FileThatStopsBeingUtf8HalfWay) {
    TempFolder folder;
    folder.write("ref.fa", ">G1\n" + kG1 + "\n");
    // The byte 0xFF cannot occur in UTF-8. A good record stands before it, so the fault is met
    // only after a read has already matched.
    folder.write("r.fq", fastq("@a", kG1.substr(0, 60)) + "@b\nACGT\xff\n" +
                             fastq("@c", kG1.substr(0, 60)) + std::string(300, 'A'));
    const RunResult run = run_tool(folder, {""});
    EXPECT_TRUE(contains(run.console,
                         "\n请注意\"r.fq\"文件内容不是utf-8编码!\n请转换为utf-"
                         "8编码，否则文件无法读取！\n\n输入回车退出程序: "));
    // The log has the same message on one line, without the quotes around the file name.
    EXPECT_EQ(log_body(folder).back(),
              std::string(kStamp) +
                  " 请注意r.fq文件内容不是utf-8编码!请转换为utf-8编码，否则文件无法读取！");
    // The read found before the bad byte must not be reported as a result.
    EXPECT_FALSE(contains(run.console, "搜索到clean reads"));
}

TEST(CleanDataReader, CleanDataThatCannotBeOpenedAsksForAName) {
    // Where a folder counts as the smallest entry, reads.fq would be picked as the reference and
    // never be tried as clean data.
    if (kFoldersAreSmallest) GTEST_SKIP() << "the folder would be taken as the reference";
    TempFolder folder;
    folder.write("a.fa", ">G1\n" + kG1 + "\n");
    std::filesystem::create_directory(folder.path() / "reads.fq");
    folder.write("real reads.txt", fastq("@a", kG1.substr(0, 60)) + std::string(9000, '\n'));
    // The folder entry is listed but cannot be read; the typed name serves for this pass.
    const RunResult run = run_tool(folder, {"T", "real reads.txt", "T"});
    EXPECT_TRUE(
        contains(run.console,
                 "\nclean data文件名称输入错误，\n确保文件和此程序位于同一文件夹，\n请输入clean "
                 "data文件名称："));
    EXPECT_TRUE(folder.exists("00_G1_real reads.txt_（clean_reads_提取）.txt"));
}

}  // namespace
}  // namespace genestitch
