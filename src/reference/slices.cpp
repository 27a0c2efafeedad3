#include "reference/slices.hpp"

#include "text/utf8.hpp"

namespace genestitch {

std::size_t GeneSlices::last_slice_length() const {
    return utf8::length(slices.back().sequence);
}

SliceTable cut_slices(const ReferenceGenes& genes, int k) {
    SliceTable table;
    table.k = k;
    const auto width = static_cast<std::size_t>(k);
    for (const Gene& gene : genes) {
        const std::string_view seq = gene.sequence;
        GeneSlices cut{gene.id, {}};
        cut.slices.reserve(utf8::length(seq) / width);
        std::size_t begin = 0;
        while (true) {
            const std::size_t end = begin + utf8::offset_of(seq.substr(begin), width);
            if (utf8::length(seq.substr(begin, end - begin)) < width) break;
            const int number = static_cast<int>(cut.slices.size()) + 1;
            cut.slices.push_back(
                {number, slice_key(gene.id, number), std::string(seq.substr(begin, end - begin))});
            begin = end;
        }
        if (cut.slices.empty()) continue;
        cut.slices.back().sequence.append(seq.substr(begin));
        table.genes.push_back(std::move(cut));
    }
    return table;
}

}  // namespace genestitch
