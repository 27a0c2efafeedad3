#include "text/find_text.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace genestitch {
namespace {

// Against the library's search: needles cut from the text itself (so that they occur, often more
// than once) and random ones, from every kind of start, on a four-letter text.
TEST(FindText, MatchesTheLibrarySearch) {
    std::mt19937 rng(17);
    for (int round = 0; round < 20000; ++round) {
        std::string text(rng() % 60, 'A');
        for (char& c : text) c = "ACGT"[rng() % (round % 3 == 0 ? 2 : 4)];
        std::string needle(rng() % 24, 'A');
        if (!text.empty() && rng() % 2) {
            const std::size_t at = rng() % text.size();
            needle = text.substr(at, rng() % 24);
        } else {
            for (char& c : needle) c = "ACGT"[rng() % 4];
        }
        const std::size_t from = rng() % (text.size() + 3);
        EXPECT_EQ(find_text(text, needle, from), std::string_view(text).find(needle, from))
            << text << " / " << needle << " from " << from;
    }
}

}  // namespace
}  // namespace genestitch
