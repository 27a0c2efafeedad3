#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "reads/clean_data_reader.hpp"
#include "reference/slices.hpp"
#include "session/session.hpp"

namespace genestitch {

// Whether a name is an extraction file's or a merged reads file's (never an input).
bool is_extraction_output_name(std::string_view name);

// Replaces path separators, control characters and the characters Windows does not allow in
// names (: * ? " < > |) so that a name taken from the input can only name a file in the working
// folder, the same on every system.
std::string safe_name_part(std::string_view text);

// "00_" + gene part + "_" + file part, the parts made safe and, where the whole name would pass
// 240 bytes, cut in whole characters and tagged with their CRC-32: the gene part first, the file
// part too when even the gene's tag alone leaves no room.
std::string extraction_file_stem(std::string_view gene_id, std::string_view file_name);

// Every extraction file of the run, in creation order; each written whole or not at all
// (Workspace::replace_whole), so that a run killed halfway leaves none torn or empty.
class ExtractionFiles {
  public:
    // One file per gene with linked reads, holding each linked read's hit key and unmarked read.
    void write_for(Session& session, const CleanDataFile& file, const SliceTable& table,
                   const std::vector<GeneGroup>& linked_by_gene);
    // "00_clean_reads_合并（time）.txt": every extraction file, header lines numbered.
    void write_merged(Session& session) const;
    const std::vector<std::string>& names() const { return names_; }

  private:
    std::string unused_name(std::string_view gene_id, std::string_view file_name);

    std::vector<std::string> names_;
    std::unordered_set<std::string> taken_;  // the names so far, in folded case
};

}  // namespace genestitch
