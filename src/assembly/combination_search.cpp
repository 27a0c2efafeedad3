#include "assembly/combination_search.hpp"

#include <algorithm>
#include <bit>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "assembly/attempt_texts.hpp"
#include "assembly/chain_counts.hpp"
#include "assembly/chain_support.hpp"
#include "text/utf8.hpp"

namespace genestitch {

namespace {

// What a marker's content id stands for.
struct Content {
    std::string_view key;
    std::string_view sequence;
    std::int64_t length;  // in characters
    KeyNumbers numbers;
};

// Support from the chain counts of the gene's reads, for one attempt's order.
class CountedSupport {
  public:
    CountedSupport(const ChainCounts& counts, const TokenizedReads& reads,
                   std::span<const std::uint32_t> order, const std::vector<Content>& contents)
        : counts_(counts), reads_(reads), order_(order), contents_(contents) {}

    int count(int first, int last, int cap) const {
        const auto total = static_cast<int>(reads_.ends.size() + reads_.literal_reads.size());
        if (first > last) return std::min(total, cap);
        int found = 0;
        if (first >= 1 && static_cast<std::size_t>(last) <= order_.size())
            found = std::min(
                cap, counts_.count(order_.subspan(static_cast<std::size_t>(first - 1),
                                                  static_cast<std::size_t>(last - first + 1))));
        return found +
               count_chain_in_literal_reads(
                   reads_.literal_reads, first, last,
                   [this](int i) {
                       return marker(contents_[order_[static_cast<std::size_t>(i - 1)]].key);
                   },
                   cap - found);
    }
    bool supported(int first, int last, int threshold) const {
        return count(first, last, threshold) >= threshold;
    }

  private:
    const ChainCounts& counts_;
    const TokenizedReads& reads_;
    std::span<const std::uint32_t> order_;
    const std::vector<Content>& contents_;
};

// Every attempt's messages, grade and record, as if each re-marked every read with its mutant
// slice table and graded it from the texts. The first attempt keeps every mutation, and marking
// never rewrites a marker, so that attempt's re-marking is the only one that changes a read: the
// reads are marked once, cut into markers once, and each attempt only places the markers in its
// own order.
class CombinationSearch {
  public:
    CombinationSearch(Session& session, WorkingCopy& copy, const GeneInPass& gene,
                      RecordSink records, std::size_t chain_budget)
        : session_(session),
          copy_(copy),
          gene_(gene),
          records_(records),
          chain_budget_(chain_budget),
          coverage_messages_(gene.gene.gene_id) {}

    void run(MutationTable table) {
        remark(table);
        name_contents(table);
        std::vector<std::string_view> texts;
        texts.reserve(copy_.reads.size());
        for (const MarkedRead& read : copy_.reads) texts.push_back(read.text);
        reads_ = tokenize(texts, [this](std::string_view content) {
            const auto it = id_of_.find(content);
            return it == id_of_.end() ? 0u : it->second;
        });
        counted_ = counts_.build(reads_, chain_budget_);
        const std::size_t n = table.size();
        const std::uint64_t attempts = n < 64 ? (std::uint64_t{1} << n) - 1 : 0;
        std::uint64_t done = 0;
        for_each_attempt_by_position(
            n, [&](std::span<const std::uint32_t> kept, std::span<const std::size_t> removed) {
                attempt(kept, removed);
                if (++done % 256 == 0)
                    session_.progress({gene_.gene.gene_id, done, attempts, 0, true});
            });
        session_.progress_done();
    }

  private:
    // The kept mutations of the first attempt in table order: a text repeated under a later key
    // is found nowhere once the earlier key took it. The reference slices were gone after the
    // first marking. Read by read: a read is scanned once for which texts it may hold, and only
    // those are searched, in table order.
    void remark(const MutationTable& table) {
        std::unordered_set<std::string_view> applied;
        std::vector<std::string_view> texts;
        std::vector<std::string> markers;
        for (const auto& [key, sequence] : table) {
            if (!applied.insert(sequence).second) continue;
            texts.push_back(sequence);
            markers.push_back(marker(key));
        }
        for (std::size_t first = 0; first < texts.size(); first += TextHeads::kMostTexts) {
            const std::size_t count = std::min(TextHeads::kMostTexts, texts.size() - first);
            const TextHeads heads(std::span<const std::string_view>(texts).subspan(first, count));
            for (MarkedRead& read : copy_.reads)
                for (std::uint64_t rest = heads.may_occur(read); rest != 0; rest &= rest - 1) {
                    const std::size_t t = first + static_cast<std::size_t>(std::countr_zero(rest));
                    mark_in_stretches(read, texts[t], markers[t]);
                }
        }
    }

    // Content ids: slice s is s, then the mutations; 0 is any other marker content.
    void name_contents(const MutationTable& table) {
        contents_.push_back({});
        for (const Slice& slice : gene_.gene.slices) add_content(slice.key, slice.sequence);
        std::vector<std::pair<std::string_view, std::string_view>> mutations;
        for (const auto& [key, sequence] : table) {
            add_content(key, sequence);
            mutations.emplace_back(contents_.back().key, contents_.back().sequence);
        }
        position_of_.assign(contents_.size(), 0);
        texts_.emplace(mutations);
    }
    // The table moves on into the attempts, so its texts are kept here.
    void add_content(std::string_view key, std::string_view sequence) {
        const std::string_view kept_key = owned_.emplace_back(key);
        const std::string_view kept = owned_.emplace_back(sequence);
        id_of_.emplace(kept_key, static_cast<std::uint32_t>(contents_.size()));
        const bool is_mutation = contents_.size() > gene_.gene.slices.size();
        contents_.push_back({kept_key, kept, static_cast<std::int64_t>(utf8::length(kept)),
                             is_mutation ? key_numbers(key) : KeyNumbers{}});
    }

    // The mutation at table position p has content id first_mutation_id() + p.
    std::uint32_t first_mutation_id() const {
        return static_cast<std::uint32_t>(gene_.gene.slices.size() + 1);
    }

    void attempt(std::span<const std::uint32_t> kept, std::span<const std::size_t> removed) {
        kept_ids_.clear();
        kept_numbers_.clear();
        for (const std::uint32_t position : kept) {
            kept_ids_.push_back(first_mutation_id() + position);
            kept_numbers_.push_back(contents_[kept_ids_.back()].numbers);
        }
        plan_layout(kept_numbers_, gene_.gene.slices.size(), plan_);
        sorted_positions_.clear();
        for (const std::uint32_t place : plan_.sorted) sorted_positions_.push_back(kept[place]);
        texts_->announce(session_, sorted_positions_, removed);

        order_ids_.clear();
        lengths_.clear();
        for (const LayoutEntry& entry : plan_.order) {
            const std::uint32_t id = entry.is_mutation ? kept_ids_[entry.index] : entry.index + 1;
            order_ids_.push_back(id);
            lengths_.push_back(contents_[id].length);
        }
        const MutantGrade grade =
            counted_ ? grade_mutant(CountedSupport(counts_, reads_, order_ids_, contents_),
                                    lengths_, gene_.read_length)
                     : grade_by_recount();
        std::vector<std::string> keys;
        std::string assembled;
        if (grade.pairs) {
            for (const std::uint32_t position : sorted_positions_)
                keys.emplace_back(contents_[first_mutation_id() + position].key);
            for (const std::uint32_t id : order_ids_) assembled.append(contents_[id].sequence);
        }
        report_and_record(session_, grade, coverage_messages_, std::move(keys),
                          std::move(assembled), gene_, records_);
    }

    // Without chain counts (reads of very long marker runs), every read is placed anew.
    MutantGrade grade_by_recount() {
        for (std::size_t i = 0; i < order_ids_.size(); ++i)
            position_of_[order_ids_[i]] = static_cast<int>(i + 1);
        support_.recount(reads_, position_of_, static_cast<int>(order_ids_.size()), [this](int i) {
            return marker(contents_[order_ids_[static_cast<std::size_t>(i - 1)]].key);
        });
        for (const std::uint32_t id : order_ids_) position_of_[id] = 0;
        return grade_mutant(support_, lengths_, gene_.read_length);
    }

    Session& session_;
    WorkingCopy& copy_;
    const GeneInPass& gene_;
    RecordSink records_;
    std::deque<std::string> owned_;  // never moves what it holds
    std::size_t chain_budget_;
    std::unordered_map<std::string_view, std::uint32_t> id_of_;
    std::vector<Content> contents_;
    TokenizedReads reads_;
    ChainCounts counts_;
    bool counted_ = false;
    ChainSupport support_;
    std::vector<int> position_of_;
    std::vector<std::uint32_t> kept_ids_;
    std::vector<KeyNumbers> kept_numbers_;
    LayoutPlan plan_;
    std::vector<std::uint32_t> order_ids_;
    std::vector<std::int64_t> lengths_;
    std::vector<std::uint32_t> sorted_positions_;
    std::optional<AttemptTexts> texts_;
    CoverageMessages coverage_messages_;
};

}  // namespace

void run_combination_search(Session& session, MutationTable selected, WorkingCopy& copy,
                            const GeneInPass& gene, RecordSink records, std::size_t chain_budget) {
    if (selected.empty()) return;
    CombinationSearch(session, copy, gene, records, chain_budget).run(std::move(selected));
}

}  // namespace genestitch
