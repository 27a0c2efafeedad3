#include "sample/read_alignment.hpp"

#include <parasail.h>

#include <algorithm>
#include <cassert>

#include "method/parameters.hpp"

namespace genestitch {
namespace {

// Parasail's local alignment (Smith-Waterman, striped, with traceback) computes the model
// exactly once the read is written "$read$" and the gene stretch "#stretch#": a read end's
// sentinel scores the end bonus against any column, and nothing else aligns to the stretch's
// sentinels, so an alignment that reaches a read end gains the bonus and one that stops short
// of it is a clip. The scores are doubled and the bonus doubled less one, so that no alignment
// that keeps an end ties with one that clips it, and the clip wins where minimap2's would.
constexpr char kAlphabet[] = "ACGTN$#";
constexpr int kUnknown = 4, kReadEnd = 5, kStretchEnd = 6, kLetters = 7;
constexpr int kDoubledMatch = 2 * kMatchScore;
constexpr int kDoubledMismatch = -2 * kMismatchPenalty;
constexpr int kDoubledUnknown = -2 * kUnknownBasePenalty;
constexpr int kDoubledBonus = 2 * kEndBonus - 1;
constexpr int kForbidden = -1000;
// Parasail charges `open` for a gap's first base and `extend` for each further one.
constexpr int kParasailOpen = 2 * (kGapOpen + kGapExtend);
constexpr int kParasailExtend = 2 * kGapExtend;
// 16-bit lanes hold the doubled score of a read up to this long.
constexpr std::size_t kLongestFor16Bits = 30000 / kDoubledMatch;

// A read this long holds a whole slice wherever it matches a gene exactly, so an exact match off
// its seeds' diagonal would have given a seed there.
constexpr std::size_t kHoldsASlice =
    2 * static_cast<std::size_t>(std::ranges::max(kSliceLengths)) - 1;

char letter(char c) {
    switch (c) {
        case 'A':
        case 'a':
            return 'A';
        case 'C':
        case 'c':
            return 'C';
        case 'G':
        case 'g':
            return 'G';
        case 'T':
        case 't':
            return 'T';
        default:
            return 'N';
    }
}

int gap_cost(std::uint32_t length) {
    return kGapOpen + kGapExtend * static_cast<int>(length);
}

void add(std::vector<CigarUnit>& cigar, CigarOp op, std::uint32_t length) {
    if (length == 0) return;
    if (!cigar.empty() && op_of(cigar.back()) == op)
        cigar.back() += length << 4;
    else
        cigar.push_back(cigar_unit(op, length));
}

// Score and edit distance from the alignment's own bases.
void measure(std::string_view gene, std::string_view read, ReadPlacement& placement) {
    std::int32_t score = 0;
    std::uint32_t edits = 0;
    const auto gap = [&](std::uint32_t, std::uint32_t, std::uint32_t n) {
        score -= gap_cost(n);
        edits += n;
    };
    walk_alignment(
        placement.gene_start, placement.cigar,
        [&](std::uint32_t r, std::uint32_t g) {
            const char a = letter(read[r]), b = letter(gene[g]);
            if (a == 'N' || b == 'N') {
                score -= kUnknownBasePenalty;
                ++edits;
            } else if (a == b) {
                score += kMatchScore;
            } else {
                score -= kMismatchPenalty;
                ++edits;
            }
        },
        gap, gap);
    placement.score = score;
    placement.edit_distance = edits;
}

}  // namespace

ReadAligner::ReadAligner() : matrix_(parasail_matrix_create(kAlphabet, 0, 0)) {
    for (int i = 0; i < kLetters; ++i)
        for (int j = 0; j < kLetters; ++j) {
            int value = i == j ? kDoubledMatch : kDoubledMismatch;
            if (i == kUnknown || j == kUnknown) value = kDoubledUnknown;
            if (i == kReadEnd || j == kReadEnd)
                value = kDoubledBonus;
            else if (i == kStretchEnd || j == kStretchEnd)
                value = kForbidden;
            parasail_matrix_set_value(matrix_, i, j, value);
        }
}

ReadAligner::~ReadAligner() {
    parasail_matrix_free(matrix_);
}

namespace {

// The part of a read that lies on the gene on its seeds' one diagonal, the rest running off it.
struct OnTheGene {
    std::size_t from = 0, to = 0;  // read offsets
};

// Whether the read on its seeds' one diagonal, without a gap, scores more than any other
// alignment, so that it needs no alignment (most reads do). A better diagonal would have had seeds
// (kHoldsASlice). A gap changes the diagonal for the rest of the read, and the seeds there would
// then mismatch: between two seeds it takes two gaps (at least 2 * 14) to come back, which win
// back at most 10 a mismatch, so two mismatches there are kept; beyond the outer seeds one gap
// (14) or a clip (the end bonus, 10) against one mismatch (10) keeps that one. Where the read runs
// off the gene there is no end bonus: a mismatch there is kept only with more than four matching
// bases beyond it (a clip wins back 8, the bases cost 2 each).
bool lies_on_its_diagonal(std::string_view gene, std::string_view read, std::span<const Seed> seeds,
                          std::int64_t diagonal, OnTheGene& on) {
    const auto length = static_cast<std::int64_t>(read.size());
    const auto gene_length = static_cast<std::int64_t>(gene.size());
    on.from = static_cast<std::size_t>(std::max<std::int64_t>(0, -diagonal));
    on.to = static_cast<std::size_t>(std::min(length, gene_length - diagonal));
    if (on.to <= on.from || on.to - on.from < kHoldsASlice) return false;
    const auto mismatch = [&](std::size_t i) {
        const char b =
            letter(gene[static_cast<std::size_t>(diagonal + static_cast<std::int64_t>(i))]);
        return letter(read[i]) != b || b == 'N';
    };
    const auto mismatches = [&](std::size_t from, std::size_t to) {
        std::size_t n = 0;
        for (std::size_t i = from; i < to; ++i) n += mismatch(i);
        return n;
    };
    // An end region: at most one mismatch, and off the gene none of the last five bases.
    constexpr std::size_t kKeptOffTheGene = 5;
    const auto end_kept = [&](std::size_t from, std::size_t to, bool off_gene, bool at_start) {
        if (mismatches(from, to) > 1) return false;
        if (!off_gene) return true;
        const std::size_t edge = std::min(kKeptOffTheGene, to - from);
        return at_start ? mismatches(from, from + edge) == 0 : mismatches(to - edge, to) == 0;
    };
    std::size_t first = on.to;
    for (const Seed& seed : seeds) first = std::min<std::size_t>(first, seed.read_offset);
    if (first < on.from || !end_kept(on.from, first, on.from > 0, true)) return false;
    // The stretches no seed covers, in read order: seeds come in read order.
    std::size_t at = first, covered_to = 0;
    for (const Seed& seed : seeds) {
        if (seed.read_offset > at && mismatches(at, seed.read_offset) > 2) return false;
        covered_to = std::max<std::size_t>(covered_to, seed.read_offset + seed.length);
        at = std::max(at, covered_to);
    }
    return at <= on.to && end_kept(at, on.to, on.to < read.size(), false);
}

}  // namespace

bool ReadAligner::align(std::string_view gene, std::string_view read, std::span<const Seed> seeds,
                        ReadPlacement& placement) {
    placement.cigar.clear();
    std::int64_t low = INT64_MAX, high = INT64_MIN;
    for (const Seed& seed : seeds) {
        if (seed.gene_offset >= gene.size()) continue;
        const std::int64_t diagonal = static_cast<std::int64_t>(seed.gene_offset) -
                                      static_cast<std::int64_t>(seed.read_offset);
        low = std::min(low, diagonal);
        high = std::max(high, diagonal);
    }
    if (low > high || read.empty()) return false;
    const auto margin = static_cast<std::int64_t>(kWindowMargin);
    const auto begin = static_cast<std::size_t>(std::max<std::int64_t>(0, low - margin));
    const auto end = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(gene.size()),
                               high + static_cast<std::int64_t>(read.size()) + margin));
    if (begin >= end) return false;

    OnTheGene on;
    if (low == high && lies_on_its_diagonal(gene, read, seeds, low, on)) {
        placement.gene_start = static_cast<std::uint32_t>(low + static_cast<std::int64_t>(on.from));
        add(placement.cigar, CigarOp::soft_clip, static_cast<std::uint32_t>(on.from));
        add(placement.cigar, CigarOp::match, static_cast<std::uint32_t>(on.to - on.from));
        add(placement.cigar, CigarOp::soft_clip, static_cast<std::uint32_t>(read.size() - on.to));
        measure(gene, read, placement);
        return true;
    }

    query_.clear();
    query_ += '$';
    for (char c : read) query_ += letter(c);
    query_ += '$';
    target_.clear();
    target_ += '#';
    for (char c : gene.substr(begin, end - begin)) target_ += letter(c);
    target_ += '#';

    const int query_length = static_cast<int>(query_.size());
    const int target_length = static_cast<int>(target_.size());
    parasail_result_t* result =
        read.size() <= kLongestFor16Bits
            ? parasail_sw_trace_striped_16(query_.data(), query_length, target_.data(),
                                           target_length, kParasailOpen, kParasailExtend, matrix_)
            : parasail_sw_trace_striped_32(query_.data(), query_length, target_.data(),
                                           target_length, kParasailOpen, kParasailExtend, matrix_);
    if (result == nullptr) return false;
    parasail_cigar_t* cigar =
        result->score > 0 ? parasail_result_get_cigar(result, query_.data(), query_length,
                                                      target_.data(), target_length, matrix_)
                          : nullptr;
    if (cigar == nullptr) {
        parasail_result_free(result);
        return false;
    }

    // Parasail's I takes query (read) bases, its D target (gene) bases. Its traceback runs on
    // along the matrix's edge once it reaches it: gaps ahead of the first aligned pair are no part
    // of the alignment. The read-end sentinels take a column each where the alignment reaches
    // them; the stretch's never align.
    std::size_t q = static_cast<std::size_t>(cigar->beg_query);
    std::size_t t = static_cast<std::size_t>(cigar->beg_ref);
    int first = 0;
    for (; first < cigar->len; ++first) {
        const char op = parasail_cigar_decode_op(cigar->seq[first]);
        const std::uint32_t n = parasail_cigar_decode_len(cigar->seq[first]);
        if (op == 'I')
            q += n;
        else if (op == 'D')
            t += n;
        else
            break;
    }
    const int last = cigar->len;
    std::uint32_t first_trim = 0, last_trim = 0;
    if (q == 0) {
        first_trim = 1;
        q = 1;
        ++t;
    }
    std::size_t read_used = 0;
    for (int i = first; i < last; ++i)
        if (parasail_cigar_decode_op(cigar->seq[i]) != 'D')
            read_used += parasail_cigar_decode_len(cigar->seq[i]);
    read_used -= first_trim;
    if (q + read_used == query_.size()) {
        last_trim = 1;
        --read_used;
    }
    if (read_used == 0) {  // a sentinel alone: no read base aligns
        parasail_cigar_free(cigar);
        parasail_result_free(result);
        return false;
    }
    const std::size_t lead = q - 1;
    const std::size_t trail = read.size() - lead - read_used;
    add(placement.cigar, CigarOp::soft_clip, static_cast<std::uint32_t>(lead));
    for (int i = first; i < last; ++i) {
        const char op = parasail_cigar_decode_op(cigar->seq[i]);
        std::uint32_t n = parasail_cigar_decode_len(cigar->seq[i]);
        if (i == first) n -= first_trim;
        if (i == last - 1) n -= last_trim;
        add(placement.cigar,
            op == 'I'   ? CigarOp::insertion
            : op == 'D' ? CigarOp::deletion
                        : CigarOp::match,
            n);
    }
    add(placement.cigar, CigarOp::soft_clip, static_cast<std::uint32_t>(trail));
    placement.gene_start = static_cast<std::uint32_t>(begin + t - 1);
    parasail_cigar_free(cigar);
    parasail_result_free(result);

    left_align_gaps(gene, read, placement);
    measure(gene, read, placement);
    return true;
}

void left_align_gaps(std::string_view gene, std::string_view read, ReadPlacement& placement) {
    auto& cigar = placement.cigar;
    std::size_t r = 0, g = placement.gene_start;  // where op i starts
    for (std::size_t i = 0; i < cigar.size(); ++i) {
        const CigarOp op = op_of(cigar[i]);
        const std::uint32_t n = length_of(cigar[i]);
        const bool flanked = i > 0 && i + 1 < cigar.size() &&
                             op_of(cigar[i - 1]) == CigarOp::match &&
                             op_of(cigar[i + 1]) == CigarOp::match;
        if ((op == CigarOp::insertion || op == CigarOp::deletion) && flanked) {
            // A gap moves one base left while the base before it equals its own last base; the
            // match before it keeps one base, so that the alignment never starts with a gap.
            std::uint32_t shift = 0;
            const std::uint32_t room = length_of(cigar[i - 1]) - 1;
            while (shift < room) {
                const bool same =
                    op == CigarOp::deletion
                        ? letter(gene[g - shift - 1]) == letter(gene[g + n - shift - 1])
                        : letter(read[r - shift - 1]) == letter(read[r + n - shift - 1]);
                if (!same) break;
                ++shift;
            }
            cigar[i - 1] -= shift << 4;
            cigar[i + 1] += shift << 4;
            r -= shift;
            g -= shift;
        }
        if (op != CigarOp::deletion) r += n;
        if (op == CigarOp::match || op == CigarOp::deletion) g += n;
    }
    assert(r == read.size());
}

}  // namespace genestitch
