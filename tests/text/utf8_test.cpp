#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <random>

namespace genestitch {
namespace {

TEST(Utf8, StrictDecoding) {
    EXPECT_TRUE(utf8::is_valid("plain ASCII text of more than eight bytes"));
    EXPECT_TRUE(utf8::is_valid("基因\U0001F600"));
    for (const char* bad : {"\xff", "ab\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80",
                            "\xf4\x90\x80\x80", "abcdefgh\xe5\x9f", "\x80", "12345678\xc3"})
        EXPECT_FALSE(utf8::is_valid(bad)) << bad;
}

TEST(Utf8, StripRemovesExactlyTheWhiteSpaceSet) {
    EXPECT_EQ(utf8::strip(" \t\r\x0b\x0c\x1c\x1f ACGT \u3000\u00a0\u2028\u205f"), "ACGT");
    EXPECT_EQ(utf8::strip("\u0085\u1680\u2000\u200aA B\u202f"), "A B");
    // U+200B and U+FEFF are not white space here, so a byte-order mark stays.
    EXPECT_EQ(utf8::strip("\u200bA\ufeff"), "\u200bA\ufeff");
    EXPECT_EQ(utf8::strip(" \t "), "");
}

TEST(Utf8, CountsAndCutsCodePoints) {
    EXPECT_EQ(utf8::length("A基C"), 3u);
    EXPECT_EQ(utf8::first("A基CG", 2), "A基");
    EXPECT_EQ(utf8::last("A基CG", 3), "基CG");
    EXPECT_EQ(utf8::last("AC", 5), "AC");
}

// The word-at-a-time count against one code point at a time, on texts long enough to fill the
// count's byte lanes more than once.
TEST(Utf8, LengthCountsCodePointsOfAnyText) {
    std::mt19937 rng(8);
    const std::vector<std::string> letters = {"A", "c", "N", "\x7f", "\u00e9", "基", "\U0001F600"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const std::size_t count = round < 10 ? 20000 + rng() % 20 : rng() % 40;
        for (std::size_t i = 0; i < count; ++i)
            text += letters[rng() % (1 + rng() % letters.size())];
        std::size_t expected = 0;
        for (std::size_t pos = 0; pos < text.size(); utf8::next(text, pos)) ++expected;
        ASSERT_EQ(utf8::length(text), expected) << text;
    }
}

}  // namespace
}  // namespace genestitch
