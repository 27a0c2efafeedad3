/*
 * Feeds small FASTA texts to read_reference through a session with scripted answers, then checks
 * the genes, the console text and the log lines. Either genes come back, perhaps with warnings, or
 * an orderly stop ends the reading after its message. Messages about single records come during
 * reading, those about the length, start and end of genes after it, and that order is part of what
 * is checked.
 */
#include "reference/reference_reader.hpp"

#include <gtest/gtest.h>

#include "session/stops.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

struct ReadOutcome {
    std::optional<ReferenceGenes> genes;  // nothing when the run stopped
    std::string console;
    std::vector<std::string> log;
};

ReadOutcome read_text(const std::string& content, std::vector<std::string> answers = {""}) {
    StepHarness h(std::move(answers));
    h.folder().write("ref.fa", content);
    ReadOutcome out;
    // Only the orderly stop is caught, so another exception fails the test. Console and log are
    // taken afterwards, which lets the messages of a stopped run be checked as well.
    try {
        out.genes = read_reference(h.session(), h.session().files().open_input("ref.fa"));
    } catch (const OrderlyStop&) {
    }
    out.console = h.console();
    out.log = h.log_lines();
    return out;
}

// The message brings its own leading blank, since kStamp ends without one.
std::string stamped(const std::string& message) {
    return std::string(kStamp) + message;
}

// The byte-order mark and text before a > are dropped, so the ACGT in front of >gene2 joins no
// gene, and a second > ends the id. CR, LF and CR LF all end a line, outer blanks go, and ATG, AAA
// and TAG join into one sequence. A lone > with nothing under it makes no record, and lower case
// is kept.
TEST(ReferenceReader, HeadersAndLineEnds) {
    const auto out = read_text(
        "\xef\xbb\xbfjunk>gene1 some description>alt\r\nATG\rAAA\n\n  TAG \t\r\n"
        "ACGT>gene2\nATGTAA\n>\n>gene3\natgaaataa");
    ASSERT_TRUE(out.genes);
    ASSERT_EQ(out.genes->size(), 3u);
    EXPECT_EQ((*out.genes)[0].id, "gene1 some description");
    EXPECT_EQ((*out.genes)[0].sequence, "ATGAAATAG");
    EXPECT_EQ((*out.genes)[1].id, "gene2");
    EXPECT_EQ((*out.genes)[2].sequence, "atgaaataa");
    EXPECT_EQ(out.console,
              "\n共读取了3条参考基因序列! ['gene1 some description', 'gene2', 'gene3']\n");
    EXPECT_EQ(out.log.back(),
              stamped(" 共读取了3条参考基因序列!['gene1 some description', 'gene2', 'gene3']"));
}

// Each N gets its own message. The second A replaces the first, and its inner blank counts as a
// letter: ATGAA AATAG is 11 long, not a multiple of 3. B has 9 letters but starts with Atg, and
// case matters. The later checks go by kind: length for all genes, then start, then end.
TEST(ReferenceReader, WarningsInTheirOrder) {
    const auto out =
        read_text(">A\nATGNNAAATAG\n>B\nAtgAAATAG\n>empty\n\n>A\nATGAA AATAG\n>C\nATGCCCC\n");
    ASSERT_TRUE(out.genes);
    EXPECT_EQ(out.genes->size(), 3u);
    EXPECT_EQ((*out.genes)[0].sequence, "ATGAA AATAG");  // the second A record, in the first place
    const std::vector<std::string> expected = {
        stamped(" 请注意！参考基因A中存在特殊字符：N"),
        stamped(" 请注意！参考基因A中存在特殊字符：N"),
        stamped(" 请注意empty基因序列为空，将跳过！"),
        stamped(" 重复基因ID：A"),
        stamped(" 请注意！参考基因A中存在特殊字符： "),
        stamped(" 请注意！A基因长度不是3的倍数！"),
        stamped(" 请注意！C基因长度不是3的倍数！"),
        stamped(" 请注意！B基因序列不是以ATG开头！"),
        stamped(" 请注意！C基因序列不以终止子结束！"),
        stamped(" 共读取了3条参考基因序列!['A', 'B', 'C']"),
    };
    EXPECT_EQ(out.log, expected);
    // The notice for an empty record waits for a return before reading goes on.
    EXPECT_TRUE(
        contains(out.console,
                 "\n请注意\"empty\"基因序列为空，将跳过！\n\n输入回车继续程序: \n重复基因ID：A\n"));
    EXPECT_TRUE(contains(out.console, "请注意！B基因序列不是以ATG开头！\n"));
}

TEST(ReferenceReader, ReservedCharactersInIdSkipTheRecord) {
    const auto out =
        read_text(">g<1\nATGAAATAG\n>a@b\nATGAAATAG\n>《x》\nATGNAATAG\n>ok\nATGAAATAG\n");
    ASSERT_TRUE(out.genes);
    ASSERT_EQ(out.genes->size(), 1u);
    EXPECT_EQ(out.log[0], stamped(" 请注意g<1基因ID含有保留字符（<、@、《、》），将跳过！"));
    EXPECT_EQ(out.log[2], stamped(" 请注意《x》基因ID含有保留字符（<、@、《、》），将跳过！"));
    EXPECT_EQ(out.log.size(), 4u);  // no special-character message for the skipped record
    EXPECT_TRUE(
        contains(out.console, "\n请注意\"a@b\"基因ID含有保留字符（<、@、《、》），将跳过！\n"));
}

struct StopCase {
    const char* name;
    std::string content;
    std::string log_message;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// so the raw content, which may not be valid UTF-8, stays out of its output.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class ReferenceStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(ReferenceStop, StopsWithItsMessageLast) {
    const auto out = read_text(GetParam().content);
    EXPECT_FALSE(out.genes);
    EXPECT_EQ(out.log.back(), stamped(GetParam().log_message));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ReferenceStop,
    ::testing::Values(
        StopCase{"text_before_header", "ACGT\n>g\nATG\n",
                 " 请注意ref.fa文件不符合\u200cFASTA格式，请修改！"},
        StopCase{"bom_only_first_line", "\xef\xbb\xbf\n>g\nATG\n",
                 " 请注意ref.fa文件不符合\u200cFASTA格式，请修改！"},
        StopCase{"sequence_after_empty_id", ">\nATG\n",
                 " 请注意ref.fa文件不符合\u200cFASTA格式，请修改！"},
        StopCase{"empty_file", "", " 请注意，无法从ref.fa文件读取到参考基因序列，请检查！"},
        StopCase{"only_blank_lines", "\n \r\n\t\n",
                 " 请注意，无法从ref.fa文件读取到参考基因序列，请检查！"},
        StopCase{"bad_byte_in_last_line", ">g\nATGAAATAG\n>h\nATG\xff",
                 " 请注意ref.fa文件内容不是utf-8编码!请转换为utf-8编码，否则文件无法读取！"},
        StopCase{"bad_byte_first", "\xfe>g\nATG\n",
                 " 请注意ref.fa文件内容不是utf-8编码!请转换为utf-8编码，否则文件无法读取！"}),
    [](const auto& info) { return std::string(info.param.name); });

// 0xC3 opens a two-byte sequence that 0x28 does not continue. The log ends after two lines, so the
// closing count is not reached.
TEST(ReferenceReader, MessagesBeforeABadByteAreShown) {
    const auto out = read_text(">a\nATGNAATAG\n>b\nATG\n\xc3\x28\n");
    ASSERT_EQ(out.log.size(), 2u);
    EXPECT_EQ(out.log[0], stamped(" 请注意！参考基因a中存在特殊字符：N"));
    EXPECT_TRUE(contains(
        out.console,
        "\n请注意\"ref.fa\"文件内容不是utf-8编码!\n请转换为utf-8编码，否则文件无法读取！\n"));
}

}  // namespace
}  // namespace genestitch
