#include "reads/hit_reads.hpp"

#include <cassert>

#include "base/hashing.hpp"

namespace genestitch {

namespace {

// A key's slot is chosen by its header alone, so that it can be fetched before the read's genes
// are known; the fingerprint tells the genes of one header apart.
std::uint32_t key_fingerprint(std::uint64_t header, std::uint32_t gene) {
    const std::uint64_t h =
        (header ^ (std::uint64_t{gene} + 1) * hashing::kMixer) * hashing::kGolden;
    return static_cast<std::uint32_t>((h ^ (h >> 31)) >> 32);
}

// Entries are rehashed in order; the slot of the one this far ahead is fetched meanwhile.
constexpr std::size_t kPrefetchAhead = 16;

}  // namespace

void HitReads::begin_read(std::string_view header, std::string_view sequence, ReadTexts texts) {
    assert(!reading_over_);
    header_ = header;
    sequence_ = sequence;
    header_hash_ = hashing::hash_text(header);
    texts_ = texts;
    if (!slots_.empty()) __builtin_prefetch(&slots_[header_hash_ & (slots_.size() - 1)]);
}

std::size_t HitReads::slot_of(std::uint32_t fingerprint, std::uint32_t gene,
                              std::string_view header) const {
    return hashing::probe(slots_, header_hash_, [&](const Slot& slot) {
        if (slot.entry == 0) return true;
        if (slot.fingerprint != fingerprint) return false;
        const HitRead& entry = entries_[slot.entry - 1];
        return entry.gene == gene && entry.header == header;
    });
}

void HitReads::grow() {
    slots_ = ZeroedArray<Slot>(slots_.empty() ? 1024 : slots_.size() * 2);
    const std::size_t mask = slots_.size() - 1;
    const std::size_t entries = entries_.size();
    for (std::size_t e = 0; e < entries; ++e) {
        if (e + kPrefetchAhead < entries)
            __builtin_prefetch(&slots_[header_hashes_[e + kPrefetchAhead] & mask]);
        // Keys are distinct: the first free slot is the one.
        const std::size_t at = hashing::probe(slots_, header_hashes_[e],
                                              [](const Slot& slot) { return slot.entry == 0; });
        slots_[at] = {static_cast<std::uint32_t>(e + 1), fingerprints_[e]};
    }
}

void HitReads::add(std::uint32_t gene, std::uint32_t length, std::string_view marked, bool linked) {
    if (!texts_.stored) {
        const auto kept = texts_.keep_in ? texts_.keep_in->keep(header_, sequence_, texts_.sampled)
                                         : std::nullopt;
        header_ = kept ? kept->header : arena_.store(header_);
        sequence_ = kept ? kept->sequence : arena_.store(sequence_);
        texts_.stored = true;
    }
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) grow();  // at most three in four taken
    const std::uint32_t fingerprint = key_fingerprint(header_hash_, gene);
    const std::size_t at = slot_of(fingerprint, gene, header_);
    while (gene >= marked_by_gene_.size()) marked_by_gene_.emplace_back(4096);
    const std::string_view kept_marked =
        linked ? marked_by_gene_[gene].store(marked) : std::string_view{};
    if (slots_[at].entry != 0) {
        entries_[slots_[at].entry - 1] = {gene, header_, sequence_, kept_marked, length, linked};
        return;
    }
    entries_.push_back({gene, header_, sequence_, kept_marked, length, linked});
    header_hashes_.push_back(static_cast<std::uint32_t>(header_hash_));
    fingerprints_.push_back(fingerprint);
    slots_[at] = {static_cast<std::uint32_t>(entries_.size()), fingerprint};
}

}  // namespace genestitch
