/*
 * Checks that the map iterates by first insertion, not by key, through overwriting, erasing and a
 * million entries.
 */
#include "text/ordered_map.hpp"

#include <gtest/gtest.h>

#include <string>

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

TEST(OrderedMap, HoldsManyEntries) {
    OrderedMap<int, int> map;
    // Keys go in from 999,999 down to 0, so a map sorted by key would begin with 0 instead.
    for (int i = 0; i < 1'000'000; ++i) map.set(999'999 - i, i);
    EXPECT_EQ(map.size(), 1'000'000u);
    EXPECT_EQ(map.begin()->first, 999'999);
}

}  // namespace
}  // namespace genestitch
