#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reads/clean_data_reader.hpp"
#include "session/session.hpp"

namespace genestitch {

// Median and quartiles by linear interpolation between closest ranks.
double percentile(std::vector<std::int64_t> values, double fraction);
// The shortest decimal that reads back to the same value, with at least one digit after the point.
std::string decimal_text(double value);
// An optional sign and decimal digits (full-width and other Unicode digits too), blanks around.
std::optional<std::int64_t> parse_whole_number(std::string_view text);

// Settles the read length of the file and, when the user had to choose it, drops the
// shorter linked reads. Returns nothing when the file has no hit read: it is then skipped.
std::optional<std::int64_t> settle_read_length(Session& session, CleanDataFile& file);

}  // namespace genestitch
