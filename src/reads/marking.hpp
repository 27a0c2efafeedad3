#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reads/slice_index.hpp"
#include "reference/slices.hpp"

namespace genestitch {

// Replaces every occurrence of `from` in `text`, leftmost first and without overlap.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
// Replaces in place; returns whether anything was replaced.
bool replace_all_in_place(std::string& text, std::string_view from, std::string_view to);

std::size_t count_open_brackets(std::string_view text);  // "《"

// Marks a read with one gene's slices: slice by slice in number order, every occurrence in the
// text as rewritten so far becomes that slice's marker.
std::string mark_literal(std::string_view read, const GeneSlices& gene);

// Whether marking from occurrences in the unmarked read gives the literal result: true unless a
// slice could match text of a marker (it holds a bracket or '<', or occurs in the gene ID).
bool marks_from_occurrences(const GeneSlices& gene);

// Reused between reads so that marking allocates nothing once warmed up.
struct MarkingScratch {
    struct Taken {
        std::uint32_t begin, end, slice;
    };
    std::vector<Taken> taken;
    std::vector<unsigned char> covered;
};

// Marking from the occurrences of this gene's slices in the unmarked read, with the literal
// result: first the occurrences that become markers, by position, into scratch.taken (the
// occurrences are reordered), then the marked text.
void choose_occurrences(std::string_view read, const GeneSlices& gene,
                        std::span<Occurrence> occurrences, MarkingScratch& scratch);
void write_marked(std::string_view read, const GeneSlices& gene, const MarkingScratch& scratch,
                  std::string& out);

}  // namespace genestitch
