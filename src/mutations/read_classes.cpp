#include "mutations/read_classes.hpp"

#include "reference/nucleotides.hpp"
#include "text/utf8.hpp"

namespace genestitch {

namespace {

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t pos = 0; (pos = text.find(what, pos)) != std::string_view::npos;
         pos += what.size())
        ++count;
    return count;
}

}  // namespace

ReadShape shape_of(std::string_view text, const EndMarkers& ends) {
    ReadShape shape;
    const std::size_t first_open = text.find(kOpenBracket);
    const std::size_t last_close = text.rfind(kCloseBracket);
    shape.head = text.substr(0, first_open);
    shape.tail = last_close == std::string_view::npos
                     ? std::string_view{}
                     : text.substr(last_close + kCloseBracket.size());
    if (text.find(ends.first) == std::string_view::npos)
        shape.head_count = count_nucleotide_letters(shape.head);
    if (text.find(ends.last) == std::string_view::npos)
        shape.tail_count = count_nucleotide_letters(shape.tail);
    shape.closing = count_of(text, kCloseBracket);
    shape.adjacent = count_of(text, std::string(kCloseBracket) + std::string(kOpenBracket));
    if (last_close != std::string_view::npos) {
        shape.first_number = marker_number_before(text, text.find(kCloseBracket));
        shape.last_number = marker_number_before(text, last_close);
    }
    return shape;
}

ReadClasses classify_reads(const std::vector<std::string_view>& linked, const GeneSlices& gene,
                           int k) {
    ReadClasses classes;
    const auto n = static_cast<long long>(gene.slices.size());
    const auto last_length = static_cast<long long>(gene.last_slice_length());
    const EndMarkers ends(gene);
    for (std::size_t r = 0; r < linked.size(); ++r) {
        const ReadShape s = shape_of(linked[r], ends);
        const auto head = static_cast<long long>(s.head_count);
        const auto tail = static_cast<long long>(s.tail_count);
        if (head >= k && head >= k * (s.first_number - 1)) classes.left_open.push_back(r);
        if (tail >= last_length && tail >= k * (n - s.last_number - 1) + last_length)
            classes.right_open.push_back(r);
        if (s.closing > s.adjacent + 1) classes.gapped.push_back(r);
    }
    return classes;
}

}  // namespace genestitch
