#pragma once
#include <string>
#include <vector>

#include "mutations/read_classes.hpp"
#include "reference/slices.hpp"

namespace genestitch {

// A proposed replacement: region key + "@" + sequence.
struct SideCandidates {
    std::vector<std::string> primary;  // at most one per open read
    std::vector<std::string> backup;   // exactly one per open read
    int open_reads = 0;                // reads that lack the gene's end slice
    // Of the reads that lack the end slice and hold no codon in frame: the text through the
    // nearest start (left) or stop (right) codon out of frame, for the report only.
    std::vector<std::string> out_of_frame;
};

// Gene starts: from a start codon in the head of each left-open read.
SideCandidates left_candidates(const std::vector<std::string_view>& linked,
                               const std::vector<std::size_t>& left_open, const GeneSlices& gene,
                               int k);
// Gene ends: up to a stop codon in the tail of each right-open read.
SideCandidates right_candidates(const std::vector<std::string_view>& linked,
                                const std::vector<std::size_t>& right_open, const GeneSlices& gene,
                                int k);
// Inner regions: the text between two markers of each gapped read, when it keeps the frame.
std::vector<std::string> middle_candidates(const std::vector<std::string_view>& linked,
                                           const std::vector<std::size_t>& gapped,
                                           const GeneSlices& gene, int k);
// Inner regions the assembly leaves out: the gaps whose length does not keep the frame
// (frameshifts), for the report only.
std::vector<std::string> out_of_frame_candidates(const std::vector<std::string_view>& linked,
                                                 const std::vector<std::size_t>& gapped,
                                                 const GeneSlices& gene, int k);

}  // namespace genestitch
