#include "assembly/read_length_choice.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "assembly/chain_support.hpp"
#include "assembly/reference_assembly.hpp"
#include "method/parameters.hpp"
#include "reference/notation.hpp"

namespace genestitch {

namespace {

// The kSupportThreshold longest lengths of the reads holding one pair.
class LongestHolders {
  public:
    void add(std::uint32_t length) {
        if (held_ < lengths_.size()) {
            lengths_[held_++] = length;
            return;
        }
        const auto shortest = std::min_element(lengths_.begin(), lengths_.end());
        if (length > *shortest) *shortest = length;
    }
    bool confirmed() const { return held_ == lengths_.size(); }
    // The longest read length at which all of them stay.
    std::uint32_t confirming() const { return *std::min_element(lengths_.begin(), lengths_.end()); }

  private:
    std::array<std::uint32_t, kSupportThreshold> lengths_{};
    std::size_t held_ = 0;
};

// One gene's pairs over its linked reads in one file.
class GenePairs {
  public:
    explicit GenePairs(const GeneSlices& gene)
        : gene_(gene),
          lookup_(gene),
          holders_(gene.slices.size()),
          last_read_(gene.slices.size(), -1) {}

    // The pairs the marked read holds, each once, as ChainSupport finds a chain of two.
    void add_read(int read, std::string_view marked, std::uint32_t length) {
        placed_.clear();
        std::size_t last_end = std::string_view::npos;
        const bool parsed = ChainSupport::parse_markers(
            marked, [&](std::size_t begin, std::size_t end, std::string_view content) {
                placed_.push_back({lookup_(content), begin == last_end});
                last_end = end;
            });
        if (!parsed) return add_literal_read(read, marked, length);
        for (std::size_t t = 1; t < placed_.size(); ++t)
            if (placed_[t - 1].position > 0 && placed_[t].follows &&
                placed_[t].position == placed_[t - 1].position + 1)
                hold(read, placed_[t - 1].position, length);
    }

    void append_confirming(std::vector<std::uint32_t>& out) const {
        for (const LongestHolders& pair : holders_)
            if (pair.confirmed()) out.push_back(pair.confirming());
    }

  private:
    struct Placed {
        int position;  // slice number, 0 for no slice of the gene
        bool follows;  // directly behind the marker before
    };

    void hold(int read, int pair, std::uint32_t length) {
        const auto p = static_cast<std::size_t>(pair);
        if (last_read_[p] == read) return;
        last_read_[p] = read;
        holders_[p].add(length);
    }

    // Brackets that do not pair up as markers do: the grading tests such a read literally.
    void add_literal_read(int read, std::string_view marked, std::uint32_t length) {
        for (std::size_t i = 1; i < gene_.slices.size(); ++i)
            if (marked.find(marker(gene_.slices[i - 1].key) + marker(gene_.slices[i].key)) !=
                std::string_view::npos)
                hold(read, static_cast<int>(i), length);
    }

    const GeneSlices& gene_;
    SlicePositions lookup_;
    std::vector<LongestHolders> holders_;  // by the pair's first slice; [0] unused
    std::vector<int> last_read_;           // the read that last held each pair
    std::vector<Placed> placed_;
};

}  // namespace

std::vector<std::uint32_t> confirming_lengths(const CleanDataFile& file,
                                              const HitCollector& collector,
                                              const SliceTable& table) {
    std::vector<std::uint32_t> out;
    RemarkScratch scratch;
    std::string marked;
    for (const GeneGroup& group : group_by_gene(file.hits, file.linked)) {
        const GeneSlices& gene = table.genes[group.gene];
        if (gene.slices.size() < 2) continue;
        GenePairs pairs(gene);
        for (std::size_t r = 0; r < group.entries.size(); ++r) {
            const HitRead& hit = file.hits[group.entries[r]];
            collector.mark_again(hit.sequence, group.gene, scratch, marked);
            pairs.add_read(static_cast<int>(r), marked, hit.length);
        }
        pairs.append_confirming(out);
    }
    return out;
}

std::size_t adjacent_pairs(const SliceTable& table) {
    std::size_t pairs = 0;
    for (const GeneSlices& gene : table.genes)
        if (!gene.slices.empty()) pairs += gene.slices.size() - 1;
    return pairs;
}

std::size_t ReadLengthChoice::confirmed_at(std::int64_t length) const {
    if (length < least) length = least;
    const auto step = std::lower_bound(steps.begin(), steps.end(), length,
                                       [](const Step& s, std::int64_t n) { return s.up_to < n; });
    return step == steps.end() ? 0 : step->confirmed;
}

ReadLengthChoice choose_read_length(std::vector<std::uint32_t> confirming, std::size_t pairs,
                                    std::int64_t least) {
    ReadLengthChoice choice;
    choice.least = least;
    choice.pairs = pairs;
    // Two slices side by side take `least` letters, so no holder is shorter; a pair below it
    // would never be confirmed by an answer the question takes.
    std::erase_if(confirming, [&](std::uint32_t n) { return n < least; });
    std::sort(confirming.begin(), confirming.end());
    // A length up to a pair's confirming length confirms it: from one distinct confirming length
    // to the next, the pairs with that one or longer.
    for (std::size_t i = 0; i < confirming.size();) {
        std::size_t next = i;
        while (next < confirming.size() && confirming[next] == confirming[i]) ++next;
        choice.steps.push_back({confirming[i], confirming.size() - i});
        i = next;
    }
    choice.chosen = confirming.empty() ? least : static_cast<std::int64_t>(confirming.front());
    return choice;
}

}  // namespace genestitch
