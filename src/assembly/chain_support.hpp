#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reference/notation.hpp"
#include "text/utf8.hpp"

namespace genestitch {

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

    // Reads holding the chain first..last, counting stops at `cap`. first > last is the empty
    // chain, which every read holds.
    int count(int first, int last, int cap) const;
    bool supported(int first, int last, int threshold) const {
        return count(first, last, threshold) >= threshold;
    }
    int reads() const { return reads_; }

  private:
    struct Marker {
        std::size_t begin, end;  // the marker text, brackets included
        int position;
    };
    template <typename Lookup>
    static bool parse_markers(std::string_view text, const Lookup& lookup,
                              std::vector<Marker>& out);
    void add_read(int read, const std::vector<Marker>& markers, std::vector<int>& last_read);

    int reads_ = 0;
    int entries_ = 0;
    std::vector<std::vector<int>> reach_;  // reach_[i]: per read holding entry i, the furthest j
    std::vector<std::string_view> literal_reads_;
    std::function<std::string(int)> marker_of_;
};

// The literal definition: counts reads holding the chain text as a substring, up to `cap`.
int count_chain_literally(const std::vector<std::string_view>& reads, std::string_view chain,
                          int cap);

template <typename Lookup>
ChainSupport::ChainSupport(const std::vector<std::string_view>& reads, int entries,
                           const Lookup& lookup, std::function<std::string(int)> marker_of)
    : reads_(static_cast<int>(reads.size())),
      entries_(entries),
      reach_(static_cast<std::size_t>(entries) + 2),
      marker_of_(std::move(marker_of)) {
    std::vector<Marker> markers;
    // The read that last added to each entry's list, so that a read counts once per entry.
    std::vector<int> last_read(reach_.size(), -1);
    for (int r = 0; r < reads_; ++r) {
        const std::string_view read = reads[static_cast<std::size_t>(r)];
        // A gene's reads lie scattered among other genes' in memory: fetch ahead.
        if (r + 8 < reads_) {
            const std::string_view ahead = reads[static_cast<std::size_t>(r + 8)];
            for (std::size_t at = 0; at < ahead.size(); at += 64)
                __builtin_prefetch(ahead.data() + at);
        }
        if (parse_markers(read, lookup, markers))
            add_read(r, markers, last_read);
        else
            literal_reads_.push_back(read);
    }
}

// Cuts a marked read into markers in one pass over its bytes; false when its brackets do not
// alternate as markers' do. The two brackets share their first two bytes. Stretches between
// brackets are too short for memchr to pay off; ASCII letters are skipped eight at a time.
template <typename Lookup>
bool ChainSupport::parse_markers(std::string_view text, const Lookup& lookup,
                                 std::vector<Marker>& out) {
    out.clear();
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
            const std::size_t content = open + 3;
            out.push_back({open, pos + 3, lookup(text.substr(content, pos - content))});
            open = std::string_view::npos;
        }
        pos += 3;
    }
    return open == std::string_view::npos;
}

}  // namespace genestitch
