/*
 * Turns one gene track into an inline SVG string. support_plot fixes a Scale first, since x() and
 * y() divide by its length and by the log of its top value, and the drawing steps take their
 * pixels from it. Elements are appended back to front, because SVG paints later ones over earlier
 * ones: mutation regions, read steps, the pair line, the weak dots, the threshold and last the
 * axes. Coordinates become text through number(), so runs are compared as rounded pixels, not as
 * read counts.
 */
#include "report/support_plot.hpp"

#include <algorithm>
#include <cmath>

#include "method/parameters.hpp"
#include "report/html_text.hpp"

namespace genestitch {

namespace {

// Whole pixels: the plots stay small, and a pixel is as fine as a screen shows.
std::string number(double value) {
    return std::to_string(std::lround(value));
}

// The y scale: reads from 0 to thousands on one plot, so log(1 + reads).
struct Scale {
    // In pixels. The left and top margins leave room for the y labels and for the mutation labels
    // above the plot.
    double width = 900, height = 160, left = 52, top = 26;
    double length = 1, top_value = 1;
    double x(double position) const { return left + position / length * width; }
    // SVG's y grows downwards, so 0 reads sit at top + height = 186 and top_value at 26. With
    // top_value 100, 9 reads land near 106, about halfway up. The 1 + keeps the logarithm defined
    // at 0 reads.
    double y(double reads) const {
        return top + height - std::log10(1 + reads) / std::log10(1 + top_value) * height;
    }
};

// A line from (x1, y1) to (x2, y2) in whole pixels.
std::string line_element(std::string_view css_class, double x1, double y1, double x2, double y2) {
    return Tag("line")("class", css_class)("x1", number(x1))("y1", number(y1))("x2", number(x2))(
               "y2", number(y2))
        .empty();
}

// The content goes in as markup, so callers escape any text from the data first; the axis title
// relies on this for its tspan. The tag must be a text tag, as the closing one is fixed.
std::string text_element(Tag&& tag, std::string_view content) {
    std::string out = std::move(tag).open();
    return out.append(content).append("</text>");
}

void draw_axes(std::string& out, const Scale& s) {
    const double bottom = s.top + s.height;
    out += line_element("axis", s.left, bottom, s.left + s.width, bottom);
    out += line_element("axis", s.left, s.top, s.left, bottom);
    // One label per power of ten. The loop starts at 1 because multiplying 0 would not advance it.
    for (double v = 1; v <= s.top_value; v *= 10)
        out += text_element(
            Tag("text")("x", number(s.left - 6))("y", number(s.y(v) + 4))("text-anchor", "end"),
            number(v));
    // Aims at no more than eight labels. A length of 1000 gives raw 125, magnitude 100 and
    // fraction 1.25, so the step is 200. The lower bound of 1 keeps the step at 2 or more on very
    // short genes, so labels stay whole numbers.
    const double raw = std::max(1.0, s.length / 8);
    const double magnitude = std::pow(10, std::floor(std::log10(raw)));
    const double fraction = raw / magnitude;
    const double step = magnitude * (fraction < 2 ? 2 : fraction < 5 ? 5 : 10);
    for (double p = 0; p <= s.length; p += step)
        out += text_element(
            Tag("text")("x", number(s.x(p)))("y", number(bottom + 14))("text-anchor", "middle"),
            number(p == 0 ? 1 : p));
    out += text_element(Tag("text")("x", number(s.left + s.width / 2))("y", number(bottom + 30))(
                            "text-anchor", "middle"),
                        "核苷酸位置 <tspan class=\"en\">CDS position (nt)</tspan>");
    const std::string middle = number(s.top + s.height / 2);
    out += text_element(Tag("text")("x", "12")("y", middle)(
                            "transform", "rotate(-90 12 " + middle + ")")("text-anchor", "middle"),
                        "reads");
}

// A path of the class.
std::string path_element(std::string_view css_class, std::string_view d) {
    return Tag("path")("class", css_class)("d", d).empty();
}

}  // namespace

std::string support_plot(const GeneTrack& track, std::size_t mutations_shown,
                         std::string_view label) {
    Scale s;
    // slice_starts must not be empty. It holds one more entry than slice_reads, the last being the
    // end of the last slice; at least 1 avoids a division by zero in Scale::x.
    s.length = static_cast<double>(std::max<std::size_t>(1, track.slice_starts.back()));
    // Starting at twice the threshold keeps the threshold line inside the plot for a gene with few
    // reads.
    int most = kSupportThreshold * 2;
    for (const int r : track.slice_reads) most = std::max(most, r);
    // Rounds up to a power of ten, so the top label falls on the plot's upper edge: 99 reads give
    // 100, and 100 reads give 1000.
    s.top_value = std::pow(10, std::ceil(std::log10(most + 1)));
    std::string out = Tag("svg")("class", "track")("width", number(s.left + s.width + 20))(
                          "height", number(s.top + s.height + 40))("role", "img")(
                          "aria-label", escaped(track.gene_id) + " " + escaped(label))
                          .open();
    for (std::size_t i = 0; i < mutations_shown; ++i) {
        const ReportedMutation& m = track.mutations[i];
        const double x0 = s.x(static_cast<double>(m.cds_begin));
        // A short region would vanish at this scale, so it is at least 3 pixels wide. One with
        // begin equal to end is also moved 1.5 pixels left, which centres it on its position.
        const double x1 = std::max(x0 + 3, s.x(static_cast<double>(m.cds_end)));
        out += Tag("rect")("class", "mutation")(
                   "x", number(x0 - (m.cds_begin == m.cds_end ? 1.5 : 0)))("y", number(s.top))(
                   "width", number(x1 - x0))("height", number(s.height))
                   .open();
        out.append("<title>").append(escaped(m.notation.dna)).append("</title></rect>");
        // Cut before escaping, so that no character entity is split. The title above keeps the
        // full notation.
        const std::string shown =
            m.notation.dna.size() > 24 ? m.notation.dna.substr(0, 22) + "…" : m.notation.dna;
        std::string label_text = "#";
        label_text.append(std::to_string(i + 1)).append(" ").append(escaped(shown));
        out += text_element(
            Tag("text")("class", "mutation-label")("x", number(x0))("y", number(s.top - 6)),
            label_text);
    }
    // A step or a point at the height of the one before needs no new height: a run of a deep
    // gene's slices is mostly level, and the report stays small.
    std::string steps = "M";
    steps.append(number(s.x(0))).append(" ").append(number(s.y(0)));
    std::string height = number(s.y(0));
    for (std::size_t i = 0; i < track.slice_reads.size(); ++i) {
        const std::string y = number(s.y(track.slice_reads[i]));
        if (y != height) steps.append("V").append(y);
        height = y;
        steps.append("H").append(number(s.x(static_cast<double>(track.slice_starts[i + 1]))));
    }
    // Returns to the baseline and closes the outline, so that the area under the steps can be
    // filled.
    steps.append("V").append(number(s.y(0))).append("Z");
    out += path_element("reads", steps);
    std::string line, weak;
    for (std::size_t i = 0; i < track.pair_support.size(); ++i) {
        const std::string x = number(s.x(static_cast<double>(track.slice_starts[i + 1])));
        const std::string y = number(s.y(track.pair_support[i]));
        // The first point needs a move whatever its height, so the value left in height by the
        // read steps is not looked at.
        if (i == 0)
            line.append("M").append(x).append(" ").append(y);
        else if (y == height)
            line.append("H").append(x);
        else
            line.append("L").append(x).append(" ").append(y);
        height = y;
        if (track.pair_support[i] < kSupportThreshold)
            weak.append("M").append(x).append(" ").append(y).append("h0");
    }
    if (!line.empty()) out += path_element("pairs", line);
    // Each unconfirmed pair a round dot: a zero-length stroke with round caps.
    if (!weak.empty()) out += path_element("weak", weak);
    const double threshold_y = s.y(kSupportThreshold);
    out += line_element("threshold", s.left, threshold_y, s.left + s.width, threshold_y);
    draw_axes(out, s);
    out += "</svg>";
    return out;
}

}  // namespace genestitch
