// The genes' one naming for the VCF, the alignment file and its reference file.
#include "sample/contig_names.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

// A name valid as it stands wins over a replaced one, even from a later gene: of "a,b", "a_b" and
// "a;b", the first becomes a_b_2.
TEST(ContigNames, FirstWordsWhereValidAndUniqueElseTheWholeIdMadeValidAndUnique) {
    const struct {
        const char* what;
        std::vector<std::string_view> ids;
        // One name per ID, in the same order. Ten underscores are three 3-byte UTF-8 characters
        // and the space between them.
        std::vector<std::string> names;
    } cases[] = {
        {"first words", {"rps4 chloroplast", "matK"}, {"rps4", "matK"}},
        {"a first word two genes share: their whole IDs",
         {"g one", "g two", "h"},
         {"g_one", "g_two", "h"}},
        {"characters VCF refuses replaced, byte by byte",
         {"基因 甲", "a,b"},
         {"__________", "a_b"}},
        {"a leading '*', '=' or '#' replaced, later ones kept",
         {"*x", "=y", "#z*="},
         {"_x", "_y", "_z*="}},
        {"a replaced name that meets another gets a number",
         {"a,b", "a_b", "a;b"},
         {"a_b_2", "a_b", "a;b"}},
        {"an empty first word", {" lead"}, {"_lead"}},
    };
    // Whole lists are compared, so a missing or misplaced name fails too.
    for (const auto& c : cases) EXPECT_EQ(contig_names(c.ids), c.names) << c.what;
}

}  // namespace
}  // namespace genestitch
