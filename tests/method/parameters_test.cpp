// The user guide states the method's numbers as figures; they must be the parameters' own.
#include "method/parameters.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace genestitch {
namespace {

// Reads the guide from two folders above the test data. Binary mode keeps its bytes as they are; a
// file that cannot be opened gives an empty string, which the test checks for first.
std::string readme() {
    std::ifstream in(std::string(GENESTITCH_TEST_DATA) + "/../../README.md", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// 0.0001, 0.5, 90, 999: as the guide writes a figure.
std::string figure(double value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 90.0 gives "90" and rounding
    // noise disappears: 100 * 0.07 is slightly above 7 as a double, yet prints "7".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Takes a fraction, not a percentage: 0.5 gives "50 %", with the space before the sign.
std::string percent(double share) {
    return figure(100 * share) + " %";
}

TEST(Parameters, TheUserGuideStatesThemAsTheyAre) {
    const std::string guide = readme();
    ASSERT_FALSE(guide.empty());
    const std::string reads = std::to_string(kAlleleFloorReads);
    // Phrases in both of the guide's languages, with the numbers filled in from the constants.
    // Changing a constant or rewording the guide alone fails the test. The match is byte for byte,
    // so spaces count and a line break inside a phrase would hide it.
    const std::string stated[] = {
        "p < " + figure(kRealMutationP),
        "错误的概率取" + percent(kErrorRatePerRead),
        "errors at " + percent(kErrorRatePerRead) + " per read",
        "比例 ≥ " + percent(kMajorFraction),
        "at a fraction of " + percent(kMajorFraction) + " or more",
        "QUAL为 −10·log10 p（最高" + figure(kHighestQuality) + "）",
        "capped at " + figure(kHighestQuality),
        "至少" + figure(100 * kWholeSampleFraction) + "%的reads带有时为 1/1",
        "at least " + percent(kWholeSampleFraction) + " of its reads",
        "至少有" + reads + "条reads且占" + percent(kAlleleFloorShare),
        "at least " + reads + " reads and " + percent(kAlleleFloorShare) + " of the reads",
        "每" + std::to_string(kReverseStrandSampling) + "条reads检查1条",
        "from every " + std::to_string(kReverseStrandSampling) + "th read",
        "少于" + std::to_string(kAnswerLeastDepth) + "条reads覆盖的碱基写作N",
        "Bases fewer than " + std::to_string(kAnswerLeastDepth) + " reads read are N",
        "不能排除一个占" + percent(kMoleculeSeenShare) + "的",
        "至少" + std::to_string(kSupportThreshold) + "条不短于读长的",
        "least " + std::to_string(kSupportThreshold) + " linked reads no shorter",
        "the " + std::to_string(kCombinationCap) + " best supported",
    };
    // EXPECT rather than ASSERT, so one run lists every phrase that is missing.
    for (const std::string& text : stated) EXPECT_NE(guide.find(text), std::string::npos) << text;
    // "超过五分之一", "more than a fifth".
    EXPECT_EQ(kReverseShareWorthSaying, 1.0 / 5);
}

}  // namespace
}  // namespace genestitch
