#include "reads/marking.hpp"

#include <gtest/gtest.h>

#include <random>

namespace genestitch {
namespace {

std::string random_text(std::mt19937& rng, std::size_t n, std::string_view letters) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += letters[rng() % letters.size()];
    return out;
}

// A read of letters and markers, and texts to mark: pieces of the read (some across a marker,
// some whose first eight bytes occur while the rest does not), short ones and foreign ones.
struct Case {
    MarkedRead read;
    std::vector<std::string> texts;
};
Case random_case(std::mt19937& rng) {
    Case c;
    const std::string_view letters = rng() % 2 ? "ACGT" : "AC";
    for (int piece = 0; piece < 1 + static_cast<int>(rng() % 6); ++piece) {
        c.read.text += random_text(rng, rng() % 40, letters);
        if (rng() % 3 == 0) continue;
        const auto begin = static_cast<std::uint32_t>(c.read.text.size());
        c.read.text += "《g<" + std::to_string(piece) + "》";
        c.read.markers.push_back({begin, static_cast<std::uint32_t>(c.read.text.size())});
    }
    const std::string& text = c.read.text;
    for (int t = 0; t < 1 + static_cast<int>(rng() % 12); ++t) {
        const std::size_t at = text.empty() ? 0 : rng() % text.size();
        std::string piece = text.substr(at, 1 + rng() % 20);
        if (rng() % 4 == 0 && piece.size() > 9) piece.back() = piece.back() == 'A' ? 'C' : 'A';
        if (rng() % 6 == 0) piece = random_text(rng, rng() % 12, letters);
        c.texts.push_back(piece);
    }
    return c;
}

TEST(TextHeads, NoTextLeftOutOccursInTheStretches) {
    std::mt19937 rng(31);
    for (int round = 0; round < 20'000; ++round) {
        const Case c = random_case(rng);
        const std::vector<std::string_view> texts(c.texts.begin(), c.texts.end());
        const TextHeads heads(texts);
        const std::uint64_t may = heads.may_occur(c.read);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            MarkedRead copy = c.read;
            const bool occurs = mark_in_stretches(copy, texts[i], "《m》");
            if (occurs) {
                EXPECT_TRUE((may >> i) & 1) << c.read.text << " / " << texts[i];
            }
        }
        // Marking every text in turn and marking only those it may hold give the same read.
        MarkedRead every = c.read, chosen = c.read;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            mark_in_stretches(every, texts[i], "《m" + std::to_string(i) + "》");
            if ((may >> i) & 1)
                mark_in_stretches(chosen, texts[i], "《m" + std::to_string(i) + "》");
        }
        ASSERT_EQ(chosen.text, every.text);
    }
}

TEST(TextHeads, TellsTextsApartByTheirFirstEightBytes) {
    MarkedRead read{"AAAACCCCGGGG《g<1》TTTTACGTACGT", {}};
    read.markers.push_back({12, static_cast<std::uint32_t>(12 + std::string("《g<1》").size())});
    const std::vector<std::string_view> texts = {
        "AAAACCCCGG",    // in the first stretch
        "CCCCGGGGTTTT",  // its first eight bytes there, the rest only across the marker: asked for
        "TTTTACGTACGT",  // the last stretch whole
        "GGGGTTTT",      // only across the marker
        "ACG",           // short: always asked for
        "GTACGTAA",      // nowhere
    };
    EXPECT_EQ(TextHeads(texts).may_occur(read), 0b010111u);
}

}  // namespace
}  // namespace genestitch
