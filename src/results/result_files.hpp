#pragma once
#include <cstddef>
#include <string>

#include "results/result_table.hpp"
#include "session/session.hpp"

// How the records reach the user: shown and logged as they are made, the reliable-results file
// at every checkpoint, both result files and the log's dump at the end of each pass.

namespace genestitch {

class RecordPrinter {
  public:
    // Adds an assembly's records to `table`, showing and logging the nucleotide record, a note
    // where its protein holds codons that do not translate, then the protein record.
    void record(Session& session, ResultTable& table, const Assembly& assembly, int& record_number);

  private:
    // "name text" shown and "    name    text" logged.
    void show(Session& session, const Record& record);
    // Deep coverage records hundreds of thousands of mutants: both forms are made in one buffer
    // that keeps its room from one record to the next.
    std::string line_;
};

// The result files of the run's table.
class ResultFiles {
  public:
    // Writes the reliable-results file whole, unless nothing was added since it was last written.
    void checkpoint(Session& session, const ResultTable& table);
    // Both result files from the table, and the table into the run log.
    void rewrite_at_end_of_pass(Session& session, const ResultTable& table, PassKind pass);

  private:
    void write_reliable_file(Session& session, const ResultTable& table,
                             Workspace::Durability durability);
    static void log_all_records(Session& session, const ResultTable& table, PassKind pass);
    std::size_t written_ = 0;  // records in the table when the reliable-results file was written
};

}  // namespace genestitch
