#include "reads/marking.hpp"

#include <algorithm>

namespace genestitch {

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos;) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

bool replace_all_in_place(std::string& text, std::string_view from, std::string_view to) {
    if (text.find(from) == std::string::npos) return false;
    text = replace_all(text, from, to);
    return true;
}

std::size_t count_open_brackets(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; (pos = text.find("《", pos)) != std::string_view::npos; pos += 3)
        ++count;
    return count;
}

std::string mark_literal(std::string_view read, const GeneSlices& gene) {
    std::string text(read);
    for (const Slice& slice : gene.slices)
        replace_all_in_place(text, slice.sequence, marker(slice.key));
    return text;
}

bool marks_from_occurrences(const GeneSlices& gene) {
    for (const Slice& slice : gene.slices) {
        const std::string_view seq = slice.sequence;
        if (seq.find('<') != std::string_view::npos || seq.find("《") != std::string_view::npos ||
            seq.find("》") != std::string_view::npos || gene.gene_id.find(seq) != std::string::npos)
            return false;
    }
    return true;
}

void choose_occurrences(std::string_view read, const GeneSlices& gene,
                        std::span<Occurrence> occurrences, MarkingScratch& scratch) {
    std::sort(occurrences.begin(), occurrences.end(), [](const Occurrence& a, const Occurrence& b) {
        return a.slice != b.slice ? a.slice < b.slice : a.pos < b.pos;
    });
    auto& taken = scratch.taken;
    auto& covered = scratch.covered;
    taken.clear();
    covered.assign(read.size(), 0);
    std::size_t i = 0;
    while (i < occurrences.size()) {
        const std::uint32_t slice = occurrences[i].slice;
        const auto length = static_cast<std::uint32_t>(gene.slices[slice].sequence.size());
        std::uint32_t resume = 0;
        for (; i < occurrences.size() && occurrences[i].slice == slice; ++i) {
            const std::uint32_t begin = occurrences[i].pos;
            if (begin < resume) continue;
            // Letters an earlier slice took are gone from the text this slice is searched in.
            if (std::find(covered.begin() + begin, covered.begin() + begin + length, 1) !=
                covered.begin() + begin + length)
                continue;
            std::fill(covered.begin() + begin, covered.begin() + begin + length, 1);
            taken.push_back({begin, begin + length, slice});
            resume = begin + length;
        }
    }
    std::sort(taken.begin(), taken.end(),
              [](const MarkingScratch::Taken& a, const MarkingScratch::Taken& b) {
                  return a.begin < b.begin;
              });
}

void write_marked(std::string_view read, const GeneSlices& gene, const MarkingScratch& scratch,
                  std::string& out) {
    out.clear();
    std::uint32_t at = 0;
    for (const auto& t : scratch.taken) {
        out.append(read.substr(at, t.begin - at));
        out += "《";
        out += gene.slices[t.slice].key;
        out += "》";
        at = t.end;
    }
    out.append(read.substr(at));
}

}  // namespace genestitch
