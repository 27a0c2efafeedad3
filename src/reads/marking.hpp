#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reads/slice_index.hpp"
#include "reference/slices.hpp"

namespace genestitch {

// Byte range [begin, end) of a text.
struct TextSpan {
    std::uint32_t begin, end;
};

// A read as marking left it: its text and where the markers that marking wrote stand, in order.
// Only those spans are markers; brackets among the read's own letters are letters.
struct MarkedRead {
    std::string text;
    std::vector<TextSpan> markers;
};

// Replaces `sequence` by `marker_text` in every stretch of the read between markers, leftmost
// first and without overlap, so that no marker is ever rewritten. Returns whether anything was
// replaced.
bool mark_in_stretches(MarkedRead& read, std::string_view sequence, std::string_view marker_text);

// Which of a few texts may occur in a read's stretches between markers, from one pass over those
// stretches instead of one search per text: a text whose first eight bytes start nowhere there
// occurs nowhere, and marking any of them only shrinks the stretches. For the mutations of one
// combination search, marked into each of its reads in turn.
class TextHeads {
  public:
    static constexpr std::size_t kMostTexts = 64;
    // At most kMostTexts texts.
    explicit TextHeads(std::span<const std::string_view> texts);
    // Bit i set: text i may occur (always for a text shorter than eight bytes).
    std::uint64_t may_occur(const MarkedRead& read) const;

  private:
    std::vector<std::uint64_t> heads_;  // the first eight bytes of each text
    std::uint64_t always_ = 0;          // the short texts
    std::uint64_t filter_ = 0;          // a bit per head's hash
};

// Reused between reads so that marking allocates nothing once warmed up.
struct MarkingScratch {
    struct Taken {
        std::uint32_t begin, end, slice;
    };
    std::vector<Taken> taken;
    std::vector<unsigned char> covered;
};

// Marking from the occurrences of one gene's slices in the unmarked read. Slice by slice in
// number order, an occurrence becomes a marker unless it overlaps one taken before (those letters
// are no longer in the stretches it is searched in) or one of its own slice to its left. The
// taken occurrences go by position into scratch.taken (the occurrences are reordered).
void choose_occurrences(std::string_view read, const GeneSlices& gene,
                        std::span<Occurrence> occurrences, MarkingScratch& scratch);
void write_marked(std::string_view read, const GeneSlices& gene, const MarkingScratch& scratch,
                  std::string& out);

// The marked form of `read` with its marker positions. `marked` is that form as marking wrote
// it; when the read's own letters hold no bracket its markers are found in it, otherwise the read
// is marked again. `ascii`: the read is known to be ASCII (its length in characters is its size),
// so it holds no bracket and its bytes, often no longer in the cache, are not looked at.
MarkedRead marked_read_of(std::string_view read, std::string_view marked, const GeneSlices& gene,
                          bool ascii = false);

}  // namespace genestitch
