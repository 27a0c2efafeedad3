/*
 * Gathers a BAI index while BAM records are written and then lays it out as the index file's
 * bytes. For each record, add files the span of offsets under a bin, notes the first offset for
 * each 16 kb window touched, and widens the reference's overall span. Offsets are kept as given
 * until bytes passes them through file_offset, so that is to be called after the last add.
 */
#include "sample/alignment_index.hpp"

#include <htslib/hts.h>

namespace genestitch {

namespace {

// The binning scheme BAI fixes: 16 kb windows, five levels above them.
constexpr int kMinShift = 14;
// Each level widens a bin eightfold, so the top one spans 2^(14 + 3 × 5) bases, or 512 Mb.
constexpr int kLevels = 5;
// The pseudo-bin holding a reference's span of offsets and its record counts.
constexpr std::uint32_t kMetaBin = 37450;

// Lowest byte first, as BAI requires on any machine.
template <typename T>
void put(std::string& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

}  // namespace

void AlignmentIndex::add(std::size_t reference, std::int64_t begin, std::int64_t end,
                         std::uint64_t start, std::uint64_t stop) {
    Reference& r = references_[reference];
    // An empty interval counts as one base, so that end - 1 below never falls before begin.
    if (end <= begin) end = begin + 1;
    // The smallest bin holding the whole interval: [100, 250) falls in 4681, the first 16 kb bin,
    // while [16300, 16450) crosses 16,384 and goes one level up, to 585.
    auto& chunks = r.bins[static_cast<std::uint32_t>(hts_reg2bin(begin, end, kMinShift, kLevels))];
    // Records that follow each other in the same bin share one chunk, which keeps the index small.
    if (!chunks.empty() && chunks.back().second == start)
        chunks.back().second = stop;
    else
        chunks.emplace_back(start, stop);
    const auto last_window = static_cast<std::size_t>((end - 1) >> kMinShift);
    if (r.windows.size() <= last_window) r.windows.resize(last_window + 1, 0);
    // Records come in file order, so the first offset set is the lowest and is not replaced; 0
    // marks a window still unset.
    for (auto w = static_cast<std::size_t>(begin >> kMinShift); w <= last_window; ++w)
        if (r.windows[w] == 0) r.windows[w] = start;
    if (r.records++ == 0) r.first = start;
    r.last = stop;
}

std::string AlignmentIndex::bytes(
    const std::function<std::uint64_t(std::uint64_t)>& file_offset) const {
    std::string out("BAI\1", 4);
    put<std::int32_t>(out, static_cast<std::int32_t>(references_.size()));
    for (const Reference& r : references_) {
        // The pseudo-bin counts as a bin, and a reference without records has none.
        put<std::int32_t>(out, static_cast<std::int32_t>(r.bins.size() + (r.records ? 1 : 0)));
        for (const auto& [bin, chunks] : r.bins) {
            put<std::uint32_t>(out, bin);
            put<std::int32_t>(out, static_cast<std::int32_t>(chunks.size()));
            for (const auto& [from, to] : chunks) {
                put<std::uint64_t>(out, file_offset(from));
                put<std::uint64_t>(out, file_offset(to));
            }
        }
        if (r.records) {
            put<std::uint32_t>(out, kMetaBin);
            put<std::int32_t>(out, 2);
            put<std::uint64_t>(out, file_offset(r.first));
            put<std::uint64_t>(out, file_offset(r.last));
            put<std::uint64_t>(out, r.records);  // placed
            put<std::uint64_t>(out, 0);          // unplaced: none are written
        }
        put<std::int32_t>(out, static_cast<std::int32_t>(r.windows.size()));
        // A window no record starts in reads on from the one before.
        std::uint64_t carried = 0;
        for (const std::uint64_t offset : r.windows) {
            // Unset windows before the first record stay 0; a later gap repeats the last offset,
            // so {0, a, 0, b} is written as 0, a, a, b.
            if (offset != 0) carried = file_offset(offset);
            put<std::uint64_t>(out, carried);
        }
    }
    put<std::uint64_t>(out, 0);  // records without a place
    return out;
}

}  // namespace genestitch
