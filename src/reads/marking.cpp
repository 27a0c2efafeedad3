/*
 * Replaces a gene's slices in a read by bracketed markers and records where the markers stand.
 * choose_occurrences settles which occurrences count and leaves them in the scratch, disjoint and
 * from left to right, which is the form the writing of the marked text relies on. In a read that
 * is already marked, mark_in_stretches replaces a further text between the markers, and TextHeads
 * tells which texts could occur there at all. Positions are byte offsets, and ends are exclusive.
 */
#include "reads/marking.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "base/hashing.hpp"
#include "text/find_text.hpp"

namespace genestitch {

// Works in two passes: the first only looks for a hit outside the markers and, finding none,
// leaves `read` untouched and returns false; the second builds the new text and marker list side
// by side and moves them into `read`.
bool mark_in_stretches(MarkedRead& read, std::string_view sequence, std::string_view marker_text) {
    // The search resumes at hit + sequence.size(), so an empty sequence could match at the same
    // place without end.
    if (sequence.empty()) return false;
    const std::string_view text = read.text;
    // Most texts occur nowhere in a read: look before building anything.
    std::uint32_t stretch_begin = 0;
    std::size_t first_hit = std::string_view::npos;
    for (std::size_t m = 0; m <= read.markers.size(); ++m) {
        const std::uint32_t stretch_end = m < read.markers.size()
                                              ? read.markers[m].begin
                                              : static_cast<std::uint32_t>(text.size());
        // The text is cut at the stretch's end but not at its start: a hit cannot reach into the
        // next marker, yet stays an offset into the whole text.
        const std::size_t hit = find_text(text.substr(0, stretch_end), sequence, stretch_begin);
        if (hit != std::string_view::npos) {
            first_hit = hit;
            break;
        }
        if (m < read.markers.size()) stretch_begin = read.markers[m].end;
    }
    if (first_hit == std::string_view::npos) return false;

    MarkedRead out;
    out.text.reserve(text.size() + marker_text.size());
    std::uint32_t at = 0;  // copied up to here
    stretch_begin = 0;
    for (std::size_t m = 0; m <= read.markers.size(); ++m) {
        const bool has_marker = m < read.markers.size();
        const std::uint32_t stretch_end =
            has_marker ? read.markers[m].begin : static_cast<std::uint32_t>(text.size());
        const std::string_view bounded = text.substr(0, stretch_end);
        for (std::size_t hit = find_text(bounded, sequence, stretch_begin);
             hit != std::string_view::npos;
             hit = find_text(bounded, sequence, hit + sequence.size())) {
            out.text.append(text.substr(at, hit - at));
            const auto begin = static_cast<std::uint32_t>(out.text.size());
            out.text.append(marker_text);
            out.markers.push_back({begin, static_cast<std::uint32_t>(out.text.size())});
            at = static_cast<std::uint32_t>(hit + sequence.size());
        }
        if (!has_marker) break;
        const TextSpan old = read.markers[m];
        // Copies what is left of the stretch together with the old marker, which therefore stays
        // as it is.
        out.text.append(text.substr(at, old.end - at));
        // May wrap when the text has shrunk, and wraps back in the sums below: with ten bytes
        // replaced by six, shift is 2^32 - 4 and an old begin of 20 becomes 16.
        const auto shift = static_cast<std::uint32_t>(out.text.size()) - old.end;
        out.markers.push_back({old.begin + shift, old.end + shift});
        at = stretch_begin = old.end;
    }
    out.text.append(text.substr(at));
    read = std::move(out);
    return true;
}

namespace {

constexpr std::size_t kHead = sizeof(std::uint64_t);

// The top six bits of the product give 0 to 63, a valid bit number in a 64-bit mask.
int head_bit(std::uint64_t head) {
    return static_cast<int>((head * hashing::kGolden) >> 58);
}

}  // namespace

TextHeads::TextHeads(std::span<const std::string_view> texts) {
    assert(texts.size() <= kMostTexts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::uint64_t head = 0;
        // A text shorter than a head cannot be tested by one, so it is always reported as
        // possible. Its zero head is still pushed, to keep heads_ in step with the numbers of the
        // texts.
        if (texts[i].size() < kHead) {
            always_ |= std::uint64_t{1} << i;
        } else {
            std::memcpy(&head, texts[i].data(), kHead);
            filter_ |= std::uint64_t{1} << head_bit(head);
        }
        heads_.push_back(head);
    }
}

// Bit i of the result stands for texts[i]. A clear bit proves that the text lies in no stretch
// between markers; a set one says only that its first eight bytes do, or that it is too short to
// tell.
std::uint64_t TextHeads::may_occur(const MarkedRead& read) const {
    std::uint64_t found = always_;
    const std::string_view text = read.text;
    std::size_t begin = 0;
    for (std::size_t m = 0; m <= read.markers.size(); ++m) {
        const std::size_t end = m < read.markers.size() ? read.markers[m].begin : text.size();
        for (std::size_t at = begin; at + kHead <= end; ++at) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, kHead);
            // One bit test dismisses most positions. Different heads may share a bit, so the full
            // words are compared afterwards, and against all heads, since several texts can begin
            // alike.
            if (((filter_ >> head_bit(word)) & 1) == 0) continue;
            for (std::size_t i = 0; i < heads_.size(); ++i)
                if (heads_[i] == word) found |= std::uint64_t{1} << i;
        }
        if (m < read.markers.size()) begin = read.markers[m].end;
    }
    return found;
}

namespace {

// Most reads hold a gene's slices as they lie in the gene: in number order, one after the
// other. Then every occurrence is taken, as they are; the general rule gives the same.
bool take_if_in_gene_order(const GeneSlices& gene, std::span<const Occurrence> occurrences,
                           MarkingScratch& scratch) {
    scratch.taken.clear();
    std::uint32_t free_from = 0;
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        const Occurrence& o = occurrences[i];
        // Needs slice numbers that strictly rise and no overlap; a repeated slice goes to the
        // general rule. On false, `taken` may be partly filled, and the caller clears it.
        if (o.pos < free_from || (i > 0 && o.slice <= occurrences[i - 1].slice)) return false;
        free_from = o.pos + static_cast<std::uint32_t>(gene.slices[o.slice].sequence.size());
        scratch.taken.push_back({o.pos, free_from, o.slice});
    }
    return true;
}

}  // namespace

// Lower slice numbers win: a slice takes its occurrences from left to right wherever no byte is
// covered yet. With slice 0 at 5 to 15 and slice 1 at 12 to 22, both ten long, slice 1 finds byte
// 12 covered and is dropped there, but may still be taken at 30. The caller's occurrences may be
// reordered in place.
void choose_occurrences(std::string_view read, const GeneSlices& gene,
                        std::span<Occurrence> occurrences, MarkingScratch& scratch) {
    if (take_if_in_gene_order(gene, occurrences, scratch)) return;
    std::sort(occurrences.begin(), occurrences.end(), [](const Occurrence& a, const Occurrence& b) {
        return a.slice != b.slice ? a.slice < b.slice : a.pos < b.pos;
    });
    auto& taken = scratch.taken;
    auto& covered = scratch.covered;
    taken.clear();
    covered.assign(read.size(), 0);
    std::size_t i = 0;
    while (i < occurrences.size()) {
        const std::uint32_t slice = occurrences[i].slice;
        const auto length = static_cast<std::uint32_t>(gene.slices[slice].sequence.size());
        std::uint32_t resume = 0;
        for (; i < occurrences.size() && occurrences[i].slice == slice; ++i) {
            const std::uint32_t begin = occurrences[i].pos;
            if (begin < resume) continue;
            if (std::find(covered.begin() + begin, covered.begin() + begin + length, 1) !=
                covered.begin() + begin + length)
                continue;
            std::fill(covered.begin() + begin, covered.begin() + begin + length, 1);
            taken.push_back({begin, begin + length, slice});
            resume = begin + length;
        }
    }
    // Taken in slice order so far; append_marked copies the gaps between neighbours and needs them
    // by position.
    std::sort(taken.begin(), taken.end(),
              [](const MarkingScratch::Taken& a, const MarkingScratch::Taken& b) {
                  return a.begin < b.begin;
              });
}

namespace {

// The read with its taken occurrences replaced by their markers, appended to `out`; where each
// marker stands goes to `markers` when one is given.
void append_marked(std::string_view read, const GeneSlices& gene, const MarkingScratch& scratch,
                   std::string& out, std::vector<TextSpan>* markers) {
    std::uint32_t at = 0;
    for (const auto& t : scratch.taken) {
        out.append(read.substr(at, t.begin - at));
        // Offsets count from the start of `out`, so they are right for the marked text only if
        // `out` was empty at first.
        const auto begin = static_cast<std::uint32_t>(out.size());
        out += marker(gene.slices[t.slice].key);
        if (markers) markers->push_back({begin, static_cast<std::uint32_t>(out.size())});
        at = t.end;
    }
    out.append(read.substr(at));
}

}  // namespace

void write_marked(std::string_view read, const GeneSlices& gene, const MarkingScratch& scratch,
                  std::string& out) {
    out.clear();
    append_marked(read, gene, scratch, out, nullptr);
}

MarkedRead marked_read_of(std::string_view read, std::string_view marked, const GeneSlices& gene,
                          bool ascii) {
    MarkedRead out;
    if (ascii || !holds_brackets(read)) {
        // Every bracket is a marker's: each "《" opens one that the next "》" closes.
        out.text.assign(marked);
        std::uint32_t open = 0;
        for_each_bracket(marked, [&](std::size_t pos, bool is_open) {
            const auto at = static_cast<std::uint32_t>(pos);
            if (is_open)
                open = at;
            else
                out.markers.push_back(
                    {open, at + static_cast<std::uint32_t>(kCloseBracket.size())});
        });
        return out;
    }
    // With brackets of the read's own, those in `marked` no longer tell where markers stand. The
    // choice is made again from the read's letters, and the positions are noted while writing.
    std::vector<Occurrence> occurrences;
    for (std::uint32_t s = 0; s < gene.slices.size(); ++s) {
        const std::string_view sequence = gene.slices[s].sequence;
        // Stepping by one also finds overlapping occurrences: "AAAA" in "AAAAAA" gives 0, 1 and 2,
        // of which choose_occurrences takes only 0.
        for (std::size_t pos = read.find(sequence); pos != std::string_view::npos;
             pos = read.find(sequence, pos + 1))
            occurrences.push_back({0, s, static_cast<std::uint32_t>(pos)});
    }
    MarkingScratch scratch;
    choose_occurrences(read, gene, occurrences, scratch);
    append_marked(read, gene, scratch, out.text, &out.markers);
    return out;
}

}  // namespace genestitch
