#pragma once
// The plain ways, as the reference for the fast paths. Marking: a read is a list of pieces, each
// either letters or a marker that marking wrote, and a text is looked for in each piece of
// letters on its own, leftmost first and without overlap. The combination search: every attempt
// re-marks every read with its whole mutant slice table and grades its order from the texts.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembly/chain_support.hpp"
#include "assembly/combination_search.hpp"
#include "assembly/mutant_layout.hpp"
#include "reads/marking.hpp"
#include "reference/slices.hpp"
#include "text/list_text.hpp"
#include "text/utf8.hpp"

namespace genestitch::testing {

// The definition of chain support: reads that hold the chain's text, however their brackets pair.
inline int reads_holding(const std::vector<std::string_view>& reads, std::string_view text,
                         int cap) {
    int found = 0;
    for (const std::string_view read : reads) found += read.find(text) != std::string_view::npos;
    return std::min(found, cap);
}

using Entries = std::vector<std::pair<std::string, std::string>>;  // key, sequence

// The attempts as defined, on the table itself: removal sets by size, each size in lexicographic
// order of list positions; before each attempt every mutation is restored (a removed one comes
// back at the end of the table) and the attempt's removal set deleted.
inline void for_each_attempt(
    MutationTable table,
    const std::function<void(const MutationTable&, const std::vector<std::string>&)>& attempt) {
    const MutationTable backup = table;
    const std::vector<std::string> keys = table.keys();
    for (std::size_t r = 0; r < keys.size(); ++r) {
        // The first r positions chosen; each earlier permutation of the choice is the next set.
        std::vector<bool> chosen(keys.size(), false);
        std::fill(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(r), true);
        do {
            for (const auto& [key, sequence] : backup) table.set(key, sequence);
            std::vector<std::string> removed;
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (chosen[i]) {
                    table.erase(keys[i]);
                    removed.push_back(keys[i]);
                }
            attempt(table, removed);
        } while (std::prev_permutation(chosen.begin(), chosen.end()));
    }
}

// One attempt's layout of the gene, as texts, from the plan the fast path follows.
struct MutantLayout {
    Entries sorted_mutations;  // kept mutations by start number; its size is the mutation count
    Entries slice_table;       // kept mutations, then the uncovered slices
    std::vector<std::string> order;  // every key once, in gene order
};

inline MutantLayout lay_out(const MutationTable& kept, const GeneSlices& gene) {
    std::vector<KeyNumbers> numbers;
    std::vector<const std::pair<std::string, std::string>*> entries;
    for (const auto& entry : kept) {
        numbers.push_back(key_numbers(entry.first));
        entries.push_back(&entry);
    }
    LayoutPlan plan;
    plan_layout(numbers, gene.slices.size(), plan);
    auto entry_of = [&](const LayoutEntry& e) -> std::pair<std::string, std::string> {
        if (e.is_mutation) return *entries[e.index];
        const Slice& slice = gene.slices[e.index];
        return {std::string(slice.key), std::string(slice.sequence)};
    };
    MutantLayout layout;
    for (const std::uint32_t i : plan.sorted) layout.sorted_mutations.push_back(*entries[i]);
    for (const auto* entry : entries) layout.slice_table.push_back(*entry);
    for (std::size_t n = 1; n <= gene.slices.size(); ++n) {
        const auto covers = [&](const KeyNumbers& k) {
            return !k.is_insertion() && k.start <= static_cast<long long>(n) &&
                   static_cast<long long>(n) <= k.end;
        };
        if (std::none_of(numbers.begin(), numbers.end(), covers))
            layout.slice_table.emplace_back(gene.slices[n - 1].key, gene.slices[n - 1].sequence);
    }
    for (const LayoutEntry& e : plan.order) layout.order.push_back(entry_of(e).first);
    return layout;
}

struct Piece {
    std::string text;
    bool is_marker;
};
using PieceRead = std::vector<Piece>;

inline void mark_plainly(PieceRead& read, std::string_view sequence, std::string_view marker_text) {
    PieceRead out;
    for (const Piece& piece : read) {
        if (piece.is_marker) {
            out.push_back(piece);
            continue;
        }
        std::size_t at = 0;
        for (std::size_t hit; (hit = piece.text.find(sequence, at)) != std::string::npos;) {
            out.push_back({piece.text.substr(at, hit - at), false});
            out.push_back({std::string(marker_text), true});
            at = hit + sequence.size();
        }
        out.push_back({piece.text.substr(at), false});
    }
    read = std::move(out);
}

inline PieceRead pieces_of(const MarkedRead& read) {
    PieceRead out;
    std::uint32_t at = 0;
    for (const TextSpan& m : read.markers) {
        out.push_back({read.text.substr(at, m.begin - at), false});
        out.push_back({read.text.substr(m.begin, m.end - m.begin), true});
        at = m.end;
    }
    out.push_back({read.text.substr(at), false});
    return out;
}

inline MarkedRead marked_of(const PieceRead& read) {
    MarkedRead out;
    for (const Piece& piece : read) {
        const auto begin = static_cast<std::uint32_t>(out.text.size());
        out.text += piece.text;
        if (piece.is_marker)
            out.markers.push_back({begin, static_cast<std::uint32_t>(out.text.size())});
    }
    return out;
}

// A read marked with one gene's slices, slice by slice in number order.
inline MarkedRead mark_read_plainly(std::string_view read, const GeneSlices& gene) {
    PieceRead pieces = {{std::string(read), false}};
    for (const Slice& slice : gene.slices) mark_plainly(pieces, slice.sequence, marker(slice.key));
    return marked_of(pieces);
}
inline std::string mark_literal(std::string_view read, const GeneSlices& gene) {
    return mark_read_plainly(read, gene).text;
}

inline void grade_and_record_from_texts(Session& session, const MutantLayout& layout,
                                        const WorkingCopy& copy, const GeneInPass& in_pass,
                                        RecordSink records) {
    std::unordered_map<std::string, std::string_view> sequence_of;
    for (const auto& [key, sequence] : layout.slice_table) sequence_of.emplace(key, sequence);
    std::unordered_map<std::string_view, int> position;
    std::vector<std::int64_t> lengths;
    std::string assembled;
    for (std::size_t i = 0; i < layout.order.size(); ++i) {
        position.emplace(layout.order[i], static_cast<int>(i + 1));
        const std::string_view sequence = sequence_of.at(layout.order[i]);
        lengths.push_back(static_cast<std::int64_t>(utf8::length(sequence)));
        assembled.append(sequence);
    }
    std::vector<std::string_view> reads;
    for (const MarkedRead& read : copy.reads) reads.push_back(read.text);
    const ChainSupport support(
        reads, static_cast<int>(layout.order.size()),
        [&position](std::string_view content) {
            auto it = position.find(content);
            return it == position.end() ? 0 : it->second;
        },
        [&layout](int i) { return marker(layout.order[static_cast<std::size_t>(i - 1)]); });
    const MutantGrade grade = grade_mutant(support, lengths, in_pass.read_length);
    std::vector<std::string> keys;
    for (const auto& [key, sequence] : layout.sorted_mutations) keys.push_back(key);
    report_and_record(session, grade, CoverageMessages(in_pass.gene.gene_id),
                      grade.pairs ? keys : std::vector<std::string>(),
                      grade.pairs ? assembled : std::string(), in_pass, records);
}

// The messages that open an attempt: what was left out, and the mutations it keeps.
inline void announce_attempt(Session& session, const Entries& sorted_mutations,
                             const std::vector<std::string>& removed) {
    if (!removed.empty()) session.log(" 去除" + list_text(removed) + "后进行拼接");
    std::vector<std::string> listed;
    for (const auto& [key, sequence] : sorted_mutations) listed.push_back(key + ":" + sequence);
    session.report("参考以下突变位置进行序列拼接： " + map_text(sorted_mutations),
                   " 参考以下突变位置进行序列拼接：" + list_text(listed));
}

inline void run_combination_search_literally(Session& session, MutationTable selected,
                                             WorkingCopy& copy, const GeneInPass& in_pass,
                                             RecordSink records) {
    for_each_attempt(std::move(selected),
                     [&](const MutationTable& kept, const std::vector<std::string>& removed) {
                         const MutantLayout layout = lay_out(kept, in_pass.gene);
                         announce_attempt(session, layout.sorted_mutations, removed);
                         for (MarkedRead& read : copy.reads) {
                             PieceRead pieces = pieces_of(read);
                             for (const auto& [key, sequence] : layout.slice_table)
                                 mark_plainly(pieces, sequence, marker(key));
                             read = marked_of(pieces);
                         }
                         grade_and_record_from_texts(session, layout, copy, in_pass, records);
                     });
}

}  // namespace genestitch::testing
