/*
 * Counts, for each chain of adjacent markers, the reads that hold it, using an open-addressing
 * hash table. build() copies each run's ids into a pool and enters every contiguous stretch of the
 * run; slots refer to the pool by offset and length instead of owning their ids. count() hashes a
 * chain in the same way and looks it up.
 */
#include "assembly/chain_counts.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/hashing.hpp"

namespace genestitch {

namespace {

// Hashing goes id by id from 0, so a chain's hash yields that of the chain one longer in one step.
// build() and count() must both use it, or lookups would miss.
std::uint64_t extend(std::uint64_t hash, std::uint32_t id) {
    return hashing::fold(hash, id + 1);
}

// Maximal runs of tokens that each follow the one before; a content that names no entry ends a
// run, as it can be in no chain.
template <typename OnRun>
void for_each_run(const TokenizedReads& reads, const OnRun& on_run) {
    std::uint32_t at = 0;
    for (std::size_t r = 0; r < reads.ends.size(); ++r) {
        const std::uint32_t end = reads.ends[r];
        while (at < end) {
            if (reads.tokens[at].id == 0) {
                ++at;
                continue;
            }
            std::uint32_t stop = at + 1;
            while (stop < end && reads.tokens[stop].follows && reads.tokens[stop].id != 0) ++stop;
            on_run(static_cast<int>(r), at, stop);
            at = stop;
        }
    }
}

}  // namespace

bool ChainCounts::build(const TokenizedReads& reads, std::size_t budget) {
    std::size_t chains = 0;
    for_each_run(reads, [&](int, std::uint32_t from, std::uint32_t to) {
        const std::size_t m = to - from;
        // A run of m markers has m chains of length 1, m-1 of length 2 and so on: 3 markers give 3
        // + 2 + 1 = 6. Repeats are included, so this is an upper bound on the distinct chains.
        chains += m * (m + 1) / 2;
    });
    pool_.clear();
    slots_.clear();
    used_ = 0;
    if (chains > budget) return false;
    // Most reads of a gene hold the same few chains: the table grows with the distinct ones.
    slots_.assign(1024, Slot{});
    for_each_run(reads, [&](int read, std::uint32_t from, std::uint32_t to) {
        const auto run = static_cast<std::uint32_t>(pool_.size());
        for (std::uint32_t t = from; t < to; ++t) pool_.push_back(reads.tokens[t].id);
        const std::uint32_t m = to - from;
        for (std::uint32_t s = 0; s < m; ++s) {
            std::uint64_t hash = 0;
            for (std::uint32_t n = 1; s + n <= m; ++n) {
                hash = extend(hash, pool_[run + s + n - 1]);
                Slot& slot = slot_for(hash, run + s, n);
                // A chain may occur twice in one read but counts once: a run of ids 5, 5 enters
                // chain [5] twice and raises its count by 1. One remembered read is enough because
                // reads are visited in order.
                if (slot.last_read != read) {
                    slot.last_read = read;
                    ++slot.reads;
                }
            }
        }
    });
    return true;
}

bool ChainCounts::holds(const Slot& slot, std::uint64_t hash,
                        std::span<const std::uint32_t> ids) const {
    // The hash comparison rejects most strangers cheaply; the ids decide, since different chains
    // can share a hash.
    return slot.hash == hash && slot.length == ids.size() &&
           std::equal(ids.begin(), ids.end(), pool_.begin() + slot.offset);
}

ChainCounts::Slot& ChainCounts::slot_for(std::uint64_t hash, std::uint32_t offset,
                                         std::uint32_t length) {
    const std::span<const std::uint32_t> ids(pool_.data() + offset, length);
    const std::size_t i = hashing::probe(
        slots_, hash, [&](const Slot& slot) { return slot.length == 0 || holds(slot, hash, ids); });
    if (slots_[i].length != 0) return slots_[i];
    // Keeps the table at most half full, so that probing soon meets a free slot. With 1024 slots
    // the 513th chain triggers growth, as 2 * 513 exceeds 1024.
    if (2 * (used_ + 1) > slots_.size()) {
        grow();
        // Growing moved the slots, so the place found before no longer holds and is searched anew.
        return slot_for(hash, offset, length);
    }
    ++used_;
    // The -1 matches no read number, so that read 0 is counted too.
    slots_[i] = {hash, offset, length, 0, -1};
    return slots_[i];
}

void ChainCounts::grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{});
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.length == 0) continue;
        // The chains in the old table are all distinct, so a free slot is enough and no ids are
        // compared.
        slots_[hashing::probe(slots_, slot.hash, [](const Slot& s) { return s.length == 0; })] =
            slot;
    }
}

const ChainCounts::Slot* ChainCounts::find(std::uint64_t hash,
                                           std::span<const std::uint32_t> ids) const {
    // Before a build, or after one over budget, there is no slot to probe.
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[hashing::probe(
        slots_, hash, [&](const Slot& s) { return s.length == 0 || holds(s, hash, ids); })];
    return slot.length == 0 ? nullptr : &slot;
}

// An unknown chain gives 0, and so does an empty one, as length 0 marks a free slot.
int ChainCounts::count(std::span<const std::uint32_t> ids) const {
    std::uint64_t hash = 0;
    for (const std::uint32_t id : ids) hash = extend(hash, id);
    const Slot* slot = find(hash, ids);
    return slot ? slot->reads : 0;
}

}  // namespace genestitch
