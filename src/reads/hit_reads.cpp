#include "reads/hit_reads.hpp"

#include <functional>

namespace genestitch {

namespace {
std::size_t key_hash(std::uint32_t gene, std::string_view header) {
    return std::hash<std::string_view>{}(header) ^ (std::size_t{gene} * 0x9E3779B97F4A7C15ULL);
}
}  // namespace

void HitReads::begin_read(std::string_view header, std::string_view sequence) {
    header_ = header;
    sequence_ = sequence;
    stored_ = false;
}

std::size_t HitReads::slot_of(std::uint32_t gene, std::string_view header) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = key_hash(gene, header) & mask;; at = (at + 1) & mask) {
        const std::uint32_t held = slots_[at];
        if (held == 0) return at;
        const HitRead& entry = entries_[held - 1];
        if (entry.gene == gene && entry.header == header) return at;
    }
}

void HitReads::grow() {
    std::vector<std::uint32_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
    for (std::uint32_t held : old)
        if (held != 0) slots_[slot_of(entries_[held - 1].gene, entries_[held - 1].header)] = held;
}

void HitReads::add(std::uint32_t gene, std::uint32_t length, std::string_view marked, bool linked) {
    if (!stored_) {
        header_ = arena_.store(header_);
        sequence_ = arena_.store(sequence_);
        stored_ = true;
    }
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const std::size_t at = slot_of(gene, header_);
    const std::string_view kept_marked = linked ? arena_.store(marked) : std::string_view{};
    if (slots_[at] != 0) {
        entries_[slots_[at] - 1] = {gene, header_, sequence_, kept_marked, length, linked};
        return;
    }
    entries_.push_back({gene, header_, sequence_, kept_marked, length, linked});
    slots_[at] = static_cast<std::uint32_t>(entries_.size());
}

}  // namespace genestitch
