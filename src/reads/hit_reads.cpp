#include "reads/hit_reads.hpp"

#include <cstring>

namespace genestitch {

namespace {

// A quick hash of a header line, eight bytes at a time.
std::uint64_t header_hash(std::string_view text) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = text.size() * kMul;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        h = (h ^ word) * kMul;
        h ^= h >> 29;
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, text.data() + i, text.size() - i);
    h = (h ^ rest) * kMul;
    return h ^ (h >> 32);
}

std::uint64_t key_hash(std::uint64_t header, std::uint32_t gene) {
    const std::uint64_t h =
        (header ^ (std::uint64_t{gene} + 1) * 0xC2B2AE3D27D4EB4FULL) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 31);
}

}  // namespace

void HitReads::begin_read(std::string_view header, std::string_view sequence) {
    header_ = header;
    sequence_ = sequence;
    header_hash_ = header_hash(header);
    stored_ = false;
}

std::size_t HitReads::slot_of(std::uint64_t hash, std::uint32_t gene,
                              std::string_view header) const {
    const std::size_t mask = slots_.size() - 1;
    const auto fingerprint = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot slot = slots_[at];
        if (slot.entry == 0) return at;
        if (slot.fingerprint != fingerprint) continue;
        const HitRead& entry = entries_[slot.entry - 1];
        if (entry.gene == gene && entry.header == header) return at;
    }
}

void HitReads::grow() {
    const std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{0, 0});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == 0) continue;
        std::size_t at = hashes_[slot.entry - 1] & mask;
        while (slots_[at].entry != 0) at = (at + 1) & mask;  // keys are distinct: no comparison
        slots_[at] = slot;
    }
}

void HitReads::add(std::uint32_t gene, std::uint32_t length, std::string_view marked, bool linked) {
    if (!stored_) {
        header_ = arena_.store(header_);
        sequence_ = arena_.store(sequence_);
        stored_ = true;
    }
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const std::uint64_t hash = key_hash(header_hash_, gene);
    const std::size_t at = slot_of(hash, gene, header_);
    while (gene >= marked_by_gene_.size()) marked_by_gene_.emplace_back(4096);
    const std::string_view kept_marked =
        linked ? marked_by_gene_[gene].store(marked) : std::string_view{};
    if (slots_[at].entry != 0) {
        entries_[slots_[at].entry - 1] = {gene, header_, sequence_, kept_marked, length, linked};
        return;
    }
    entries_.push_back({gene, header_, sequence_, kept_marked, length, linked});
    hashes_.push_back(hash);
    slots_[at] = {static_cast<std::uint32_t>(entries_.size()),
                  static_cast<std::uint32_t>(hash >> 32)};
}

}  // namespace genestitch
