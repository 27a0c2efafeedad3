/*
 * Cuts genes into numbered slices in two steps: first the byte offset where each slice ends, then
 * the keys and texts, copied into one arena that all genes of the table share.
 */
#include "reference/slices.hpp"

#include "text/utf8.hpp"

namespace genestitch {

// Needs at least one slice, which cut_slices ensures by leaving out genes without any.
std::size_t GeneSlices::last_slice_length() const {
    return utf8::length(slices.back().sequence);
}

void GeneSlices::add_slice(std::string_view key, std::string_view sequence) {
    if (!storage) storage = std::make_shared<Arena>(std::size_t{1} << 10);
    slices.push_back({storage->store(key), storage->store(sequence)});
}

// k must be at least 1, or the loops would not advance. With k = 4, a gene of 10 letters gets the
// ends 4 and 8; the last moves to 10, giving slices of 4 and 6 letters.
SliceTable cut_slices(const ReferenceGenes& genes, int k) {
    SliceTable table;
    table.k = k;
    const auto width = static_cast<std::size_t>(k);
    const auto storage = std::make_shared<Arena>();
    std::vector<std::size_t> ends;
    std::string key;
    for (const Gene& gene : genes) {
        const std::string_view seq = gene.sequence;
        ends.clear();
        if (utf8::is_ascii(seq)) {
            // A letter a byte: a panel's megabases are cut without decoding.
            for (std::size_t end = width; end <= seq.size(); end += width) ends.push_back(end);
        } else {
            // Offsets are in bytes but the width is in characters; a tail of fewer than k
            // characters ends the loop without an end of its own.
            for (std::size_t begin = 0;;) {
                const std::size_t end = begin + utf8::offset_of(seq.substr(begin), width);
                if (utf8::length(seq.substr(begin, end - begin)) < width) break;
                ends.push_back(end);
                begin = end;
            }
        }
        if (ends.empty()) continue;
        ends.back() = seq.size();  // the remainder joins the last slice
        GeneSlices cut{gene.id, {}, storage};
        cut.slices.reserve(ends.size());
        std::size_t begin = 0;
        for (const std::size_t end : ends) {
            slice_key(gene.id, static_cast<long long>(cut.slices.size()) + 1, key);
            cut.add_slice(key, seq.substr(begin, end - begin));
            begin = end;
        }
        table.genes.push_back(std::move(cut));
    }
    return table;
}

}  // namespace genestitch
