#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// A read as it lies on its gene: the form the pileup counts and the alignment file writes.

namespace genestitch {

// The operations of an alignment, with the codes BAM gives them, so that a placement goes into
// the alignment file as it is.
enum class CigarOp : std::uint8_t {
    match = 0,      // M: a base against a gene base, equal or not
    insertion = 1,  // I: read bases the gene lacks
    deletion = 2,   // D: gene bases the read lacks
    soft_clip = 4,  // S: read bases beyond the gene's ends, kept in the read
};

// One run of an operation, encoded as BAM encodes it: length << 4 | operation.
using CigarUnit = std::uint32_t;
constexpr CigarUnit cigar_unit(CigarOp op, std::uint32_t length) {
    return length << 4 | static_cast<std::uint32_t>(op);
}
constexpr CigarOp op_of(CigarUnit unit) {
    return static_cast<CigarOp>(unit & 0xF);
}
constexpr std::uint32_t length_of(CigarUnit unit) {
    return unit >> 4;
}

// The gene bases an alignment spans: its matches and deletions.
inline std::uint32_t gene_bases_spanned(std::span<const CigarUnit> cigar) {
    std::uint32_t n = 0;
    for (const CigarUnit unit : cigar)
        if (op_of(unit) == CigarOp::match || op_of(unit) == CigarOp::deletion) n += length_of(unit);
    return n;
}

// Walks an alignment that starts at gene offset `start`: match(r, g) for each read base r against
// gene base g, insertion(r, g, n) for n read bases r.. before gene base g, deletion(r, g, n) for n
// gene bases g.. the read lacks before read base r; soft clips are passed over. Returns the gene
// offset past the last base the alignment spans.
template <typename Match, typename Insertion, typename Deletion>
std::uint32_t walk_alignment(std::uint32_t start, std::span<const CigarUnit> cigar, Match&& match,
                             Insertion&& insertion, Deletion&& deletion) {
    std::uint32_t r = 0, g = start;
    for (const CigarUnit unit : cigar) {
        const std::uint32_t n = length_of(unit);
        switch (op_of(unit)) {
            case CigarOp::soft_clip:
                r += n;
                break;
            case CigarOp::match:
                for (std::uint32_t i = 0; i < n; ++i, ++r, ++g) match(r, g);
                break;
            case CigarOp::insertion:
                insertion(r, g, n);
                r += n;
                break;
            case CigarOp::deletion:
                deletion(r, g, n);
                g += n;
                break;
        }
    }
    return g;
}

// A base quality a read without qualities (FASTA-like clean data, a quality line of the wrong
// length) is given: the placement still counts it, at the flat error rate.
inline constexpr std::uint8_t kUnknownQuality = 0xFF;

struct PlacedRead {
    std::uint32_t gene = 0;      // index into the slice table's genes
    std::uint32_t start = 0;     // gene offset of the first base the alignment covers
    bool reverse = false;        // the read's reverse complement lies on the gene
    std::uint32_t fragment = 0;  // the same for both mates of a pair, within the sample
    std::string_view sequence;   // on the gene's strand, soft-clipped bases included
    // Phred scores (not +33), one per base of `sequence`; empty where the read has none.
    std::span<const std::uint8_t> qualities;
    std::span<const CigarUnit> cigar;

    std::uint8_t quality_at(std::size_t i) const {
        return qualities.empty() ? kUnknownQuality : qualities[i];
    }
};

}  // namespace genestitch
