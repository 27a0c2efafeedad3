#pragma once
#include <string_view>

#include "session/session.hpp"

namespace genestitch {

// Where the results of the run before this one are kept, so that a run started by mistake (and
// closed at its first prompt, or killed) never costs them.
inline constexpr std::string_view kEarlierRunFolderName = "00_上次运行";

// Moves the earlier run's result files into kEarlierRunFolderName, replacing whatever that name
// held, when the folder holds any of the files a run always leaves (its log and result files).
// Extraction and merged reads files stay: every run writes them again. Throws when a file cannot
// be moved; what moved before stays moved.
void keep_earlier_results(const Workspace& files);

// Removes the .tmp files of this program's outputs that a run killed while writing them left:
// a merged reads file's name holds the second it was written in, so no later run writes over it.
void remove_leftover_temporaries(const Workspace& files);

}  // namespace genestitch
