/*
 * Sorts a gene's linked reads by what lies outside and between their bracket markers.
 * classify_reads builds the two end markers once, lets shape_of reduce each read to counts and
 * marker numbers, and compares these with k and the slice count. The result holds indices into
 * `linked`, and one read can land in several classes or in none.
 */
#include "mutations/read_classes.hpp"

#include "reference/nucleotides.hpp"
#include "text/utf8.hpp"

namespace genestitch {

// One scan of the brackets gives every number of the shape.
ReadShape shape_of(std::string_view text, const EndMarkers& ends) {
    ReadShape shape;
    constexpr std::size_t npos = std::string_view::npos;
    std::size_t first_open = npos, first_close = npos, last_close = npos, after_close = npos;
    bool holds_first = false, holds_last = false;
    for_each_bracket(text, [&](std::size_t pos, bool open) {
        if (!open) {
            if (first_close == npos) first_close = pos;
            last_close = pos;
            after_close = pos + kCloseBracket.size();
            ++shape.closing;
            return;
        }
        if (first_open == npos) first_open = pos;
        if (pos == after_close) ++shape.adjacent;
        const std::string_view rest = text.substr(pos);
        holds_first = holds_first || rest.starts_with(ends.first);
        holds_last = holds_last || rest.starts_with(ends.last);
    });
    shape.head = text.substr(0, first_open);
    shape.tail =
        last_close == npos ? std::string_view{} : text.substr(last_close + kCloseBracket.size());
    if (!holds_first) shape.head_count = count_nucleotide_letters(shape.head);
    if (!holds_last) shape.tail_count = count_nucleotide_letters(shape.tail);
    if (last_close != npos) {
        shape.first_number = marker_number_before(text, first_close);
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
        // Slices before the marker count k letters each: with k = 10 and first_number 4 the head
        // needs 30. For first_number 1 the product is 0, so `head >= k` sets the minimum.
        if (head >= k && head >= k * (s.first_number - 1)) classes.left_open.push_back(r);
        // With n = 10, last_number 7, k = 10 and a last slice of 4, the tail needs 10 * 2 + 4 = 24
        // letters.
        if (tail >= last_length && tail >= k * (n - s.last_number - 1) + last_length)
            classes.right_open.push_back(r);
        // Three markers end to end give closing 3 and adjacent 2, so no gap; text between two of
        // them lowers adjacent to 1, and 3 > 2.
        if (s.closing > s.adjacent + 1) classes.gapped.push_back(r);
    }
    return classes;
}

}  // namespace genestitch
