#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_source.hpp"
#include "session/session.hpp"

namespace genestitch {

// The numbered input files of the working folder and the role of each (fixed for the run).
struct InputFiles {
    std::vector<std::string> names;  // file number n is names[n - 1]
    std::size_t reference_number = 0;
    std::vector<std::size_t> clean_numbers;  // every other number, ascending

    const std::string& name(std::size_t number) const { return names.at(number - 1); }
    const std::string& reference_name() const { return name(reference_number); }
};

// Whether a folder entry is an input candidate: by its name ending alone (`kInputEndings` of
// io/input_kinds.hpp), minus the tool's own outputs.
bool is_candidate_name(std::string_view name);

// Lists the folder, chooses the reference (smallest, ties to the lowest number) and reports the
// roles. Stops the run when there is no clean-data file.
InputFiles discover_inputs(Session& session);

enum class FileRole { reference, clean_data };

// Opens a chosen file; when that fails, asks once for a name to use instead, and stops the run
// when that one fails too. The input is known by the name in effect: the table's or the typed one.
std::unique_ptr<ByteSource> open_chosen_file(Session& session, const std::string& name,
                                             FileRole role);

}  // namespace genestitch
