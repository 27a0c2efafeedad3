#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "reads/clean_data_reader.hpp"
#include "reads/hit_collector.hpp"
#include "reference/slices.hpp"

// `--read-length auto`: the read length chosen by what it assembles. A gene is assembled when
// every adjacent slice pair is confirmed, held side by side by kSupportThreshold linked reads, and
// the read length drops the shorter linked reads; a longer length grades with wider windows, which
// keep sequencing errors' mutants out of the reliable file. So auto takes the longest length that
// still confirms every pair twice the slice length confirms.

namespace genestitch {

// For each adjacent slice pair of each gene that the file's linked reads confirm: the longest read
// length that still confirms it, the length of the kSupportThreshold-th longest linked read holding
// the pair (as the grading finds it in the marked read). A pair confirmed at no length has none.
// Each read is marked once, as the gene's analysis marks it.
std::vector<std::uint32_t> confirming_lengths(const CleanDataFile& file,
                                              const HitCollector& collector,
                                              const SliceTable& table);

// Adjacent slice pairs of every gene of the table.
std::size_t adjacent_pairs(const SliceTable& table);

// The choice over the confirming lengths of a sample's files.
struct ReadLengthChoice {
    std::int64_t least = 0;   // twice the slice length
    std::int64_t chosen = 0;  // the read length in effect
    std::size_t pairs = 0;    // adjacent pairs of every gene in the files looked at
    // Confirmed pairs by read length, a step each: from the step before (or `least`) up to
    // `up_to`, `confirmed` pairs; beyond the last step none. Ascending.
    struct Step {
        std::int64_t up_to;
        std::size_t confirmed;
    };
    std::vector<Step> steps;

    // Pairs a read length confirms.
    std::size_t confirmed_at(std::int64_t length) const;
};

// The longest read length that confirms every pair that `least` confirms; `least` itself when it
// confirms none, as then no length confirms more and it drops no read that can hold two slices.
ReadLengthChoice choose_read_length(std::vector<std::uint32_t> confirming, std::size_t pairs,
                                    std::int64_t least);

}  // namespace genestitch
