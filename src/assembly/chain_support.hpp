#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace genestitch {

// Maps a marker's content ("gene<3", "gene<4-6") to its entry position 1..n, or 0 for none.
using EntryLookup = std::function<int(std::string_view content)>;

// How many reads hold a marker chain of consecutive entries. Each read is scanned once into its
// runs of adjacent markers; a chain of entries i..j is held exactly when some run carries the
// positions i, i+1, ..., j in a row. Reads whose brackets do not pair up as markers do are tested
// literally, so every count equals the substring test on the marked text.
class ChainSupport {
public:
    ChainSupport(const std::vector<std::string_view>& reads, int entries, const EntryLookup& lookup,
                 std::function<std::string(int)> marker_of);

    // Reads holding the chain first..last, counting stops at `cap`. first > last is the empty
    // chain, which every read holds.
    int count(int first, int last, int cap) const;
    bool supported(int first, int last, int threshold) const {
        return count(first, last, threshold) >= threshold;
    }
    int reads() const { return reads_; }

private:
    int reads_ = 0;
    int entries_ = 0;
    std::vector<std::vector<int>> reach_;  // reach_[i]: per read holding entry i, the furthest j
    std::vector<std::string_view> literal_reads_;
    std::function<std::string(int)> marker_of_;
};

// The literal definition: counts reads holding the chain text as a substring, up to `cap`.
int count_chain_literally(const std::vector<std::string_view>& reads, std::string_view chain, int cap);

}  // namespace genestitch
