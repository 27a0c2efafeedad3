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

// How the read-length question of a file whose reads differ in length is answered: typed at the
// console, one length given for the whole run, or chosen for each sample and pass by what it
// assembles (assembly/read_length_choice.hpp).
struct ReadLengthAnswer {
    enum class Kind { typed, given, automatic };
    Kind kind = Kind::typed;
    std::int64_t length = 0;  // the given length; for automatic, the one chosen for the sample
};

// The least read length the grading can use: two slices side by side.
inline std::int64_t least_read_length(int slice_length) {
    return 2 * static_cast<std::int64_t>(slice_length);
}

// Whether settling the file's read length asks the question: it has hit reads, and their lengths
// are not uniform.
bool asks_read_length(const CleanDataFile& file);

// Where a file's read length came from.
enum class ReadLengthSource { uniform, typed, given, automatic };

// A file's read length in one pass, and what the report shows of the choice.
struct SettledReadLength {
    std::int64_t length = 0;
    ReadLengthSource source = ReadLengthSource::uniform;
    // Hit reads by length, shortest first.
    std::vector<std::pair<std::int64_t, std::size_t>> histogram;
    std::size_t hit_reads = 0;
    std::size_t linked_before = 0;  // before the filter
    std::size_t linked_kept = 0;
    std::int64_t least = 0;              // two slices
    std::size_t shorter_than_least = 0;  // hit reads that cannot hold two slices side by side
};

// Settles the read length of the file and, when it had to be chosen, drops the shorter linked
// reads. An answer below least_read_length is asked again. Returns nothing when the file has no
// hit read: it is then skipped.
std::optional<SettledReadLength> settle_read_length(Session& session, CleanDataFile& file,
                                                    int slice_length,
                                                    const ReadLengthAnswer& answer = {});

}  // namespace genestitch
