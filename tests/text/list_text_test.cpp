/*
 * Checks how single items, lists and maps are written out in a quoted, bracketed notation. A table
 * of item and expected text runs through one parameterized test, so each row passes or fails under
 * its own name; joined lists and maps are compared in a plain test after it.
 */
#include "text/list_text.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

struct QuotingCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string item;
    std::string shown;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failure would show the struct's raw bytes.
void PrintTo(const QuotingCase& c, std::ostream* os) {
    *os << c.name;
}

class QuotedItem : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(QuotedItem, MatchesListNotation) {
    EXPECT_EQ(quoted_item(GetParam().item), GetParam().shown);
}

// The control-character row joins two literals because a \x escape takes in every hex digit after
// it: "\x01b" would be the single character 0x1b.
INSTANTIATE_TEST_SUITE_P(
    Items, QuotedItem,
    ::testing::Values(QuotingCase{"plain", "A1", "'A1'"},
                      QuotingCase{"single_quote_uses_double_quotes", "it's", "\"it's\""},
                      QuotingCase{"double_quote_stays", "say \"hi\"", "'say \"hi\"'"},
                      QuotingCase{"both_quotes_escape_the_single", "a'b\"c", "'a\\'b\"c'"},
                      QuotingCase{"backslash_doubled", "a\\b", "'a\\\\b'"},
                      QuotingCase{"tab_lf_cr", "a\tb\nc\rd", "'a\\tb\\nc\\rd'"},
                      QuotingCase{"other_control_as_x", std::string("a\x01") + "b\x7f",
                                  "'a\\x01b\\x7f'"},
                      QuotingCase{"no_break_space", "a\u00a0b", "'a\\xa0b'"},
                      QuotingCase{"ideographic_space", "a\u3000b", "'a\\u3000b'"},
                      QuotingCase{"zero_width_non_joiner", "a\u200cb", "'a\\u200cb'"},
                      QuotingCase{"cjk_unchanged", "基因《1》", "'基因《1》'"},
                      QuotingCase{"astral_letter_unchanged", "\U0001D400", "'\U0001D400'"},
                      QuotingCase{"astral_private_use", "\U000F0000", "'\\U000f0000'"},
                      QuotingCase{"unassigned", "\U0003FFFD", "'\\U0003fffd'"},
                      QuotingCase{"blank_unchanged", "a b", "'a b'"},
                      QuotingCase{"empty", "", "''"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListText, JoinsItemsAndNumbers) {
    EXPECT_EQ(list_text(std::vector<std::string>{"A1", "B2", "C3"}), "['A1', 'B2', 'C3']");
    EXPECT_EQ(list_text(std::vector<std::string>{}), "[]");
    // Numbers stand bare, while strings get quotes.
    EXPECT_EQ(list_text(std::vector<int>{18, 21}), "[18, 21]");
    EXPECT_EQ(map_text({{"g<1-2", "ATGAAAC"}, {"g<8-8", "GGTTC"}}),
              "{'g<1-2': 'ATGAAAC', 'g<8-8': 'GGTTC'}");
}

}  // namespace
}  // namespace genestitch
