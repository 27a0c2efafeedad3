#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "evidence/gene_track.hpp"

namespace genestitch {

// A track's plot, inline SVG: reads per slice as steps, pair support as a line at the slice
// borders, the unconfirmed pairs marked, the support threshold, and the regions of the first
// `mutations_shown` mutations. `label` names the pass for a screen reader.
std::string support_plot(const GeneTrack& track, std::size_t mutations_shown,
                         std::string_view label);

}  // namespace genestitch
