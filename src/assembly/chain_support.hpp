#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reference/notation.hpp"
#include "text/utf8.hpp"

namespace genestitch {

// Marked reads cut into their markers once, each marker's content as an id, so that their
// support can be counted under many chain orders without reading the texts again.
struct TokenizedReads {
    struct Token {
        std::uint32_t id;  // 0: content that names no entry
        bool follows;      // the marker stands directly behind the one before it
    };
    std::vector<Token> tokens;
    std::vector<std::uint32_t> ends;  // per read, the end of its tokens
    // Reads whose brackets do not pair up as markers do: their chains are tested literally.
    std::vector<std::string_view> literal_reads;
};

// How many reads hold a marker chain of consecutive entries. Each read is scanned once into its
// runs of adjacent markers; a chain of entries i..j is held exactly when some run carries the
// positions i, i+1, ..., j in a row. Reads whose brackets do not pair up as markers do are tested
// literally, so every count equals the substring test on the marked text.
class ChainSupport {
  public:
    // `lookup` maps a marker's content ("gene<3", "gene<4-6") to its entry position 1..n, or 0
    // for none; a template so that the per-marker call inlines.
    template <typename Lookup>
    ChainSupport(const std::vector<std::string_view>& reads, int entries, const Lookup& lookup,
                 std::function<std::string(int)> marker_of);
    ChainSupport() = default;

    // Counts anew for another order of tokenized reads: `position_of[id]` is the entry position
    // of a content id (0 for none). Buffers are kept from one order to the next.
    void recount(const TokenizedReads& reads, std::span<const int> position_of, int entries,
                 std::function<std::string(int)> marker_of);

    // Reads holding the chain first..last, counting stops at `cap`. first > last is the empty
    // chain, which every read holds.
    int count(int first, int last, int cap) const;
    bool supported(int first, int last, int threshold) const {
        return count(first, last, threshold) >= threshold;
    }
    int reads() const { return reads_; }

    // Cuts a marked read into markers; false when its brackets do not alternate as markers' do.
    // `on_marker(begin, end, content)` gets each marker in reading order.
    template <typename OnMarker>
    static bool parse_markers(std::string_view text, const OnMarker& on_marker);

  private:
    struct Placed {
        int position;  // in the chain order, 0 for none
        bool follows;
    };
    void start(int reads, int entries, std::function<std::string(int)> marker_of);
    void add_read(int read, std::span<const Placed> markers);

    int reads_ = 0;
    int entries_ = 0;
    std::vector<std::vector<int>> reach_;  // reach_[i]: per read holding entry i, the furthest j
    std::vector<int> last_read_;           // the read that last added to each entry's list
    std::vector<Placed> placed_;
    std::vector<std::string_view> literal_reads_;
    std::function<std::string(int)> marker_of_;
};

// The literal definition: counts reads holding the chain text as a substring, up to `cap`.
int count_chain_literally(const std::vector<std::string_view>& reads, std::string_view chain,
                          int cap);

// The same for the chain of the markers of entries first..last (`marker_of(i)` is entry i's), for
// reads whose brackets only look like markers: nothing to search when there are none.
template <typename MarkerOf>
int count_chain_in_literal_reads(const std::vector<std::string_view>& reads, int first, int last,
                                 const MarkerOf& marker_of, int cap) {
    if (reads.empty() || cap <= 0) return 0;
    std::string chain;
    for (int i = first; i <= last; ++i) chain += marker_of(i);
    return count_chain_literally(reads, chain, cap);
}

// Cuts every read into markers, each content named by `id_of(content)` (0 for none).
template <typename IdOf>
TokenizedReads tokenize(const std::vector<std::string_view>& reads, const IdOf& id_of) {
    TokenizedReads out;
    for (const std::string_view read : reads) {
        const std::size_t first = out.tokens.size();
        std::size_t last_end = std::string_view::npos;
        const bool parsed = ChainSupport::parse_markers(read, [&](std::size_t begin,
                                                                  std::size_t end,
                                                                  std::string_view content) {
            out.tokens.push_back({static_cast<std::uint32_t>(id_of(content)), begin == last_end});
            last_end = end;
        });
        if (parsed) {
            out.ends.push_back(static_cast<std::uint32_t>(out.tokens.size()));
        } else {
            out.tokens.resize(first);
            out.literal_reads.push_back(read);
        }
    }
    return out;
}

template <typename Lookup>
ChainSupport::ChainSupport(const std::vector<std::string_view>& reads, int entries,
                           const Lookup& lookup, std::function<std::string(int)> marker_of) {
    start(static_cast<int>(reads.size()), entries, std::move(marker_of));
    for (int r = 0; r < reads_; ++r) {
        const std::string_view read = reads[static_cast<std::size_t>(r)];
        // A gene's reads lie scattered among other genes' in memory: fetch ahead.
        if (r + 8 < reads_) {
            const std::string_view ahead = reads[static_cast<std::size_t>(r + 8)];
            for (std::size_t at = 0; at < ahead.size(); at += 64)
                __builtin_prefetch(ahead.data() + at);
        }
        placed_.clear();
        std::size_t last_end = std::string_view::npos;
        const bool parsed =
            parse_markers(read, [&](std::size_t begin, std::size_t end, std::string_view content) {
                placed_.push_back({lookup(content), begin == last_end});
                last_end = end;
            });
        if (parsed)
            add_read(r, placed_);
        else
            literal_reads_.push_back(read);
    }
}

// One pass over the bytes. The two brackets share their first two bytes. Stretches between
// brackets are too short for memchr to pay off; ASCII letters are skipped eight at a time.
template <typename OnMarker>
bool ChainSupport::parse_markers(std::string_view text, const OnMarker& on_marker) {
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t open = std::string_view::npos;
    for (std::size_t pos = 0; pos + 2 < size;) {
        if (pos + 8 <= size && utf8::eight_ascii_bytes(data + pos)) {
            pos += 8;
            continue;
        }
        if (data[pos] != kOpenBracket[0] || data[pos + 1] != kOpenBracket[1] ||
            (data[pos + 2] != kOpenBracket[2] && data[pos + 2] != kCloseBracket[2])) {
            ++pos;
            continue;
        }
        const bool is_open = data[pos + 2] == kOpenBracket[2];
        if (is_open == (open != std::string_view::npos)) return false;
        if (is_open) {
            open = pos;
        } else {
            const std::size_t content = open + kOpenBracket.size();
            on_marker(open, pos + kCloseBracket.size(), text.substr(content, pos - content));
            open = std::string_view::npos;
        }
        pos += kCloseBracket.size();
    }
    return open == std::string_view::npos;
}

}  // namespace genestitch
