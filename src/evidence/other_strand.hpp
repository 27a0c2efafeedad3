#pragma once
#include <cstddef>

#include "method/parameters.hpp"

// What a forward search leaves out: the reads holding a gene's slices on the other strand only,
// estimated from every kReverseStrandSampling-th read, whose other strand the search checks too.

namespace genestitch {

// The reads the `sampled` ones stand for.
inline std::size_t reverse_only_estimate(std::size_t sampled) {
    return sampled * static_cast<std::size_t>(kReverseStrandSampling);
}

// Their share of all the reads with slices, `linked` found by the search.
inline double reverse_only_share(std::size_t sampled, std::size_t linked) {
    const double all = static_cast<double>(reverse_only_estimate(sampled) + linked);
    return all == 0 ? 0 : static_cast<double>(reverse_only_estimate(sampled)) / all;
}

// Whether the loss is large enough to advise --both-strands, and the sample big enough to tell.
inline bool reverse_loss_worth_saying(std::size_t sampled, std::size_t linked) {
    return sampled >= kFewestSampledToSaySo &&
           reverse_only_share(sampled, linked) > kReverseShareWorthSaying;
}

}  // namespace genestitch
