#include "text/utf8.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace genestitch
