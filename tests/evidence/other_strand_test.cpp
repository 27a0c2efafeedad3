#include "evidence/other_strand.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

// Said only above the share and from enough sampled reads; the share at its bound is not above.
TEST(OtherStrand, LossWorthSayingAtItsBounds) {
    const std::size_t few = kFewestSampledToSaySo;
    // `few` sampled reads stand for this many; with four times as many found, they are a fifth.
    const std::size_t standing = reverse_only_estimate(few);
    const auto at_bound = static_cast<std::size_t>(static_cast<double>(standing) *
                                                   (1 / kReverseShareWorthSaying - 1));
    const struct {
        std::size_t sampled, linked;
        bool said;
    } cases[] = {
        {few - 1, 0, false},       {few, 0, true}, {few, at_bound, false},
        {few, at_bound - 1, true}, {0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reverse_loss_worth_saying(c.sampled, c.linked), c.said)
            << c.sampled << " sampled, " << c.linked << " found";
    EXPECT_DOUBLE_EQ(reverse_only_share(few, at_bound), kReverseShareWorthSaying);
}

}  // namespace
}  // namespace genestitch
