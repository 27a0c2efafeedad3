#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "reference/slices.hpp"

namespace genestitch {

// The numbers read off a marked read for the mutation search.
struct ReadShape {
    std::string_view head;       // before the first "《"
    std::string_view tail;       // after the last "》"
    std::size_t head_count = 0;  // nucleotide letters of the head, 0 if the read holds slice 1
    std::size_t tail_count = 0;  // same for the tail and the last slice
    std::size_t closing = 0;     // "》" characters
    std::size_t adjacent = 0;    // "《" directly after a "》"
    long long first_number = 0;  // N: the number in the first marker from the left
    long long last_number = 0;   // M: the number in the last marker
};

// The markers of a gene's first and last slice, which decide whether a head or tail counts.
struct EndMarkers {
    explicit EndMarkers(const GeneSlices& gene)
        : first(marker(gene.slices.front().key)), last(marker(gene.slices.back().key)) {}
    std::string first, last;
};

ReadShape shape_of(std::string_view marked, const EndMarkers& ends);

// The three read classes as indices into the gene's linked reads, which the working copy holds
// unchanged at this point.
struct ReadClasses {
    std::vector<std::size_t> left_open;   // room for a changed start before the first marker
    std::vector<std::size_t> right_open;  // room for a changed end after the last marker
    std::vector<std::size_t> gapped;      // text between two markers
};

ReadClasses classify_reads(const std::vector<std::string_view>& linked, const GeneSlices& gene,
                           int k);

}  // namespace genestitch
