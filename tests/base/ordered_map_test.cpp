/*
 * Checks that a map walks its entries in order of first insertion. Setting a present key changes
 * the value and keeps its place, while erasing it and setting it again moves it to the end. A
 * short example shows these rules, and a long random run repeats them against a plain vector.
 */
#include "base/ordered_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace genestitch {
namespace {

TEST(OrderedMap, KeepsFirstInsertionOrder) {
    OrderedMap<std::string, int> map;
    map.set("b", 1);
    map.set("a", 2);
    map.set("b", 3);  // keeps its place
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(*map.find("b"), 3);
    map.erase("b");
    map.set("c", 4);
    map.set("b", 5);  // back at the end
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.find("zz"), nullptr);
}

// Random sets and erases against a plain list of (key, value) in first-insertion order.
TEST(OrderedMap, MatchesAPlainListUnderRandomChanges) {
    std::mt19937 rng(5);
    OrderedMap<int, int> map;
    std::vector<std::pair<int, int>> plain;
    for (int step = 0; step < 200'000; ++step) {
        // Only 500 keys for 200,000 steps, so keys are often overwritten, erased, brought back, or
        // erased while absent.
        const int key = static_cast<int>(rng() % 500);
        const auto at = std::find_if(plain.begin(), plain.end(),
                                     [key](const auto& entry) { return entry.first == key; });
        if (rng() % 3 == 0) {
            ASSERT_EQ(map.erase(key), at != plain.end());
            if (at != plain.end()) plain.erase(at);
        } else {
            // The step number is a new value each time, so an outdated value cannot pass for the
            // current one.
            map.set(key, step);
            if (at != plain.end())
                at->second = step;
            else
                plain.emplace_back(key, step);
        }
        if (step % 1000 == 0) {
            std::vector<std::pair<int, int>> entries;
            for (const auto& entry : map) entries.push_back(entry);
            ASSERT_EQ(entries, plain);
            ASSERT_EQ(map.size(), plain.size());
        }
    }
}

}  // namespace
}  // namespace genestitch
