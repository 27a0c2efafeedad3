#include "reads/hit_collector.hpp"

#include <algorithm>
#include <bit>

#include "reference/notation.hpp"
#include "text/utf8.hpp"

namespace genestitch {

namespace {

// Groups occurrences by gene, keeping position order within a gene. Reads hold few occurrences,
// so insertion sort, which needs no buffer, beats std::stable_sort up to a few dozen.
void group_by_gene_stably(std::vector<Occurrence>& occurrences) {
    auto by_gene = [](const Occurrence& a, const Occurrence& b) { return a.gene < b.gene; };
    if (occurrences.size() > 48) {
        std::stable_sort(occurrences.begin(), occurrences.end(), by_gene);
        return;
    }
    for (std::size_t i = 1; i < occurrences.size(); ++i) {
        const Occurrence moving = occurrences[i];
        std::size_t j = i;
        for (; j > 0 && by_gene(moving, occurrences[j - 1]); --j)
            occurrences[j] = occurrences[j - 1];
        occurrences[j] = moving;
    }
}

}  // namespace

HitCollector::HitCollector(const SliceTable& table, bool keep_marked_text)
    : table_(table), filter_(table), index_(table), keep_marked_text_(keep_marked_text) {}

// Only the starts the offsets of each sampled stretch give; the starts one sample gives lie in
// the step before it, so they come in position order.
void HitCollector::find_at_sampled_offsets(std::string_view sequence, std::uint64_t sampled) {
    const std::size_t step = filter_.step();
    const std::size_t last_start = sequence.size() - index_.width();
    for (std::uint64_t rest = sampled; rest != 0; rest &= rest - 1) {
        const auto sample = static_cast<std::size_t>(std::countr_zero(rest));
        const std::size_t at = sample * step;
        // Offsets beyond the read's start, or starts too late for a slice, are dropped; the
        // largest offset first gives the earliest start.
        std::uint32_t offsets = filter_.start_offsets(sequence, sample);
        if (at < step - 1) offsets &= (2u << at) - 1;
        if (at > last_start) offsets &= ~((1u << (at - last_start)) - 1);
        while (offsets != 0) {
            const int o = 31 - std::countl_zero(offsets);
            offsets &= ~(1u << o);
            index_.find_at(sequence, at - static_cast<std::size_t>(o), occurrences_);
        }
    }
}

void HitCollector::take_read(std::string_view header, std::string_view sequence, HitReads& hits) {
    const std::uint64_t sampled = filter_.sampled_hits(sequence);
    if (sampled == 0) return;
    hits.begin_read(header, sequence);
    occurrences_.clear();
    if (sampled == ~std::uint64_t{0})
        index_.find_all(sequence, occurrences_);
    else
        find_at_sampled_offsets(sequence, sampled);
    if (occurrences_.empty()) return;
    group_by_gene_stably(occurrences_);
    // Brackets among the read's own letters count as well; almost no read has any, and a read of
    // ASCII letters none.
    const bool ascii = utf8::is_ascii(sequence);
    const auto length =
        static_cast<std::uint32_t>(ascii ? sequence.size() : utf8::length(sequence));
    const bool own_brackets = !ascii && count_open_brackets(sequence) > 0;
    for (std::size_t i = 0; i < occurrences_.size();) {
        std::size_t j = i;
        while (j < occurrences_.size() && occurrences_[j].gene == occurrences_[i].gene) ++j;
        const std::uint32_t gene = occurrences_[i].gene;
        choose_occurrences(sequence, table_.genes[gene], std::span(occurrences_.data() + i, j - i),
                           scratch_);
        bool linked = scratch_.taken.size() > 1;
        if (own_brackets) {
            write_marked(sequence, table_.genes[gene], scratch_, marked_);
            linked = count_open_brackets(marked_) > 1;
        } else if (keep_marked_text_ && linked) {
            write_marked(sequence, table_.genes[gene], scratch_, marked_);
        }
        hits.add(gene, length, keep_marked_text_ ? std::string_view(marked_) : std::string_view{},
                 linked);
        i = j;
    }
}

LineReader::Result HitCollector::collect(LineReader& lines, HitReads& hits, Session* progress_to) {
    bool header_pending = false;
    std::string_view raw;
    std::uint64_t reads = 0;
    for (std::uint64_t line_number = 1;; ++line_number) {
        const auto result = lines.next(raw);
        if (result != LineReader::Result::line) {
            reads_seen_ = reads;
            return result;
        }
        if (progress_to && line_number % (1 << 18) == 0)
            progress_to->progress(
                {lines.name(), lines.source().bytes_read(), lines.source().size(), reads, false});
        const std::string_view line = utf8::strip(raw);
        if (line.empty()) continue;
        if (line.find('@') != std::string_view::npos) {
            header_.assign(line);
            header_pending = true;
        } else if (header_pending) {
            header_pending = false;
            ++reads;
            take_read(header_, line, hits);
        }
    }
}

}  // namespace genestitch
