#pragma once
// Marking done the plain way, as the reference for the fast paths: a read is a list of pieces,
// each either letters or a marker that marking wrote, and a text is looked for in each piece of
// letters on its own, leftmost first and without overlap.
#include <string>
#include <string_view>
#include <vector>

#include "assembly/mutant_assembly.hpp"
#include "assembly/mutant_layout.hpp"
#include "reads/marking.hpp"
#include "reference/slices.hpp"

namespace genestitch::testing {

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

// The combination search re-marking every read with every entry of each attempt's slice table.
inline void run_combination_search_literally(Session& session, MutationTable selected,
                                             WorkingCopy& copy, const GeneContext& context) {
    for_each_attempt(std::move(selected),
                     [&](const MutationTable& kept, const std::vector<std::string>& removed) {
                         const MutantLayout layout = lay_out(kept, context.gene);
                         announce_attempt(session, layout, removed);
                         for (MarkedRead& read : copy.reads) {
                             PieceRead pieces = pieces_of(read);
                             for (const auto& [key, sequence] : layout.slice_table)
                                 mark_plainly(pieces, sequence, marker(key));
                             read = marked_of(pieces);
                         }
                         grade_and_record(session, layout, copy, context);
                     });
}

}  // namespace genestitch::testing
