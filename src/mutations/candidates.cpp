/*
 * Proposes replacement sequences for the regions of a gene that its reads do not match. For the
 * two ends, each read's head or tail is searched for a codon that lies at least as far out as the
 * missing slices reach; for inner regions, the text between neighbouring markers is taken. Lengths
 * are counted in characters and compared modulo three with the length the slices would have, which
 * sorts proposals into those that keep the reading frame and those that do not.
 */
#include "mutations/candidates.hpp"

#include <algorithm>
#include <array>

#include "base/ordered_map.hpp"
#include "reference/notation.hpp"
#include "text/utf8.hpp"

namespace genestitch {

namespace {

long long mod3(long long value) {
    // The % operator keeps the sign of its left side, so the remainder is shifted into 0 to 2: -8
    // gives -2, then 1.
    return ((value % 3) + 3) % 3;
}

bool is_start_codon(std::string_view three) {
    // Matches DNA and RNA spelling, in all upper or all lower case; a mixed "AtG" is not a start.
    return three == "ATG" || three == "atg" || three == "AUG" || three == "aug";
}

bool is_stop_codon(std::string_view three) {
    static constexpr std::array<std::string_view, 12> kStops = {
        "TAA", "TAG", "TGA", "UAA", "UAG", "UGA", "taa", "tag", "tga", "uaa", "uag", "uga"};
    return std::find(kStops.begin(), kStops.end(), three) != kStops.end();
}

}  // namespace

SideCandidates left_candidates(const std::vector<std::string_view>& linked,
                               const std::vector<std::size_t>& reads, const GeneSlices& gene,
                               int k) {
    SideCandidates out;
    const EndMarkers ends(gene);
    for (std::size_t r : reads) {
        const std::string_view text = linked[r];
        const ReadShape shape = shape_of(text, ends);
        const std::string_view head = shape.head;
        // Characters the reference has before the first marker: with k = 18 and first_number = 3,
        // slices 1 and 2 are missing, so 36.
        const long long expected = k * (shape.first_number - 1);
        const std::string key = region_key(gene.gene_id, 1, shape.first_number - 1);
        // Start positions (byte offset, characters from there to the end of the head).
        std::vector<std::pair<std::size_t, long long>> starts;
        const auto head_length = static_cast<long long>(utf8::length(head));
        long long chars_before = 0;
        for (std::size_t p = 0; p < head.size(); ++p) {
            // Offsets p are bytes, but lengths are characters, so continuation bytes are neither
            // counted nor tried as a codon's beginning.
            if (utf8::is_continuation(head[p])) continue;
            if (p + 3 <= head.size() && is_start_codon(head.substr(p, 3)))
                starts.emplace_back(p, head_length - chars_before);
            ++chars_before;
        }
        // Walks from the start nearest the marker outwards. With 36 expected and starts 30, 40 and
        // 45 characters from the head's end, 30 is too short, 40 is out of frame and 45 becomes
        // the primary; 40, the nearest one long enough, also goes to out_of_frame below if the
        // first slice is missing.
        for (auto it = starts.rbegin(); it != starts.rend(); ++it)
            if (it->second >= expected && mod3(it->second) == mod3(expected)) {
                out.primary.push_back(key + "@" + std::string(head.substr(it->first)));
                break;
            }
        // The nearest start out of frame, where the read lacks the first slice (with it, the head
        // only shows what lies before the gene).
        const auto nearest = std::find_if(starts.rbegin(), starts.rend(), [&](const auto& start) {
            return start.second >= expected;
        });
        if (shape.first_number > 1 && nearest != starts.rend() &&
            mod3(nearest->second) != mod3(expected))
            out.out_of_frame.push_back(key + "@" + std::string(head.substr(nearest->first)));
        // Added for every read passed in, whether or not a codon was found, while open_reads
        // counts only those lacking the first slice.
        out.backup.push_back(key + "@" +
                             std::string(utf8::last(head, static_cast<std::size_t>(expected))));
        if (shape.first_number > 1) ++out.open_reads;
    }
    return out;
}

SideCandidates right_candidates(const std::vector<std::string_view>& linked,
                                const std::vector<std::size_t>& reads, const GeneSlices& gene,
                                int k) {
    SideCandidates out;
    const EndMarkers ends(gene);
    const auto n = static_cast<long long>(gene.slices.size());
    const auto last_length = static_cast<long long>(gene.last_slice_length());
    for (std::size_t r : reads) {
        const std::string_view text = linked[r];
        const ReadShape shape = shape_of(text, ends);
        const std::string_view tail = shape.tail;
        // Whole slices missing after the last marker, plus the last slice, which has its own
        // length: with k = 18, n = 10, last_number = 8 and a last slice of 12, this is 18 + 12 =
        // 30.
        const long long expected = k * (n - shape.last_number - 1) + last_length;
        const std::string key = region_key(gene.gene_id, shape.last_number + 1, n);
        long long chars = 0;  // characters before byte p
        bool nearest = true;  // no stop codon far enough met yet
        for (std::size_t p = 0; p < tail.size(); ++p) {
            if (utf8::is_continuation(tail[p])) continue;
            ++chars;
            if (p + 3 > tail.size() || !is_stop_codon(tail.substr(p, 3))) continue;
            // chars already includes the character at p, hence the -1; a stop codon after 27
            // characters gives 30.
            const long long length = chars - 1 + 3;  // through the codon's last base
            if (length < expected) continue;
            if (mod3(length) == mod3(expected)) {
                out.primary.push_back(key + "@" + std::string(tail.substr(0, p + 3)));
                break;
            }
            // The nearest stop out of frame, where the read lacks the last slice (with it, the
            // tail only shows what lies after the gene).
            if (nearest && shape.last_number < n)
                out.out_of_frame.push_back(key + "@" + std::string(tail.substr(0, p + 3)));
            // Only the first stop that is long enough may be reported as out of frame; the search
            // goes on for one in frame. With 30 expected, stops ending at 31, 32 and 33 give 31 to
            // out_of_frame and 33 to primary.
            nearest = false;
        }
        out.backup.push_back(key + "@" +
                             std::string(utf8::first(tail, static_cast<std::size_t>(expected))));
        if (shape.last_number < n) ++out.open_reads;
    }
    return out;
}

namespace {

// The gaps of the gapped reads as candidates, those whose length keeps the reading frame or those
// whose length does not.
std::vector<std::string> gap_candidates(const std::vector<std::string_view>& linked,
                                        const std::vector<std::size_t>& reads,
                                        const GeneSlices& gene, int k, bool in_frame) {
    std::vector<std::string> out;
    for (std::size_t r : reads) {
        const std::string_view text = linked[r];
        std::vector<std::size_t> closes;
        for (std::size_t pos = 0; (pos = text.find(kCloseBracket, pos)) != std::string_view::npos;
             pos += kCloseBracket.size())
            closes.push_back(pos);
        // Made anew for each read, so one read gives at most one candidate per region, while the
        // same gap in several reads is listed once for each.
        OrderedMap<std::string, std::string> gaps;
        for (std::size_t i = 0; i + 1 < closes.size(); ++i) {
            const std::size_t start = closes[i] + kCloseBracket.size();
            // An opening bracket right after the closing one means that the markers touch and
            // leave no gap.
            if (start >= text.size() || text.substr(start, kOpenBracket.size()) == kOpenBracket)
                continue;
            const std::size_t end = text.find(kOpenBracket, start);
            if (end == std::string_view::npos) continue;
            // Markers 3 and 6 enclose region 4 to 5, so 36 characters are expected at k = 18: a
            // gap of 33 keeps the frame, one of 37 does not. Markers 4 and 5 with text between
            // them give region 5 to 4 and an expected length of 0, a pure insertion.
            const long long a = marker_number_before(text, closes[i]);
            const long long b = marker_number_before(text, closes[i + 1]);
            gaps.set(region_key(gene.gene_id, a + 1, b - 1),
                     std::string(text.substr(start, end - start)));
        }
        for (const auto& [key, gap] : gaps) {
            const KeyNumbers numbers = key_numbers(key);
            const long long expected = k * (numbers.end - numbers.start + 1);
            const bool keeps_frame =
                mod3(static_cast<long long>(utf8::length(gap))) == mod3(expected);
            if (keeps_frame == in_frame) out.push_back(key + "@" + gap);
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> middle_candidates(const std::vector<std::string_view>& linked,
                                           const std::vector<std::size_t>& reads,
                                           const GeneSlices& gene, int k) {
    // Shares its scan with out_of_frame_candidates(); the flag alone decides, so a gap lands in
    // exactly one of the two results.
    return gap_candidates(linked, reads, gene, k, true);
}

std::vector<std::string> out_of_frame_candidates(const std::vector<std::string_view>& linked,
                                                 const std::vector<std::size_t>& reads,
                                                 const GeneSlices& gene, int k) {
    return gap_candidates(linked, reads, gene, k, false);
}

}  // namespace genestitch
