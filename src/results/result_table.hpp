#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_arena.hpp"
#include "reference/genetic_codes.hpp"

namespace genestitch {

inline constexpr std::string_view kReliableResultsName = "00_拼接结果（较可靠）.txt";
inline constexpr std::string_view kAllResultsName = "00_拼接结果（所有）.txt";
// Whether a name is one of the result files (never an input).
bool is_result_file_name(std::string_view name);

enum class PassKind { first, verification };
enum class RecordKind { unmutated, mutant };

inline constexpr std::string_view kExcellent = "覆盖度极佳";
inline constexpr std::string_view kGood = "覆盖度好";
inline constexpr std::string_view kFair = "覆盖度一般";
inline constexpr std::string_view kPoor = "覆盖度差";
inline constexpr std::string_view kVeryPoor = "覆盖度极差";

// Its texts live in the arenas of the table that holds it.
struct Record {
    std::string_view name;
    std::string_view text;
    bool operator==(const Record&) const = default;
};

// What one assembly is recorded as.
struct Assembly {
    std::string_view gene_id;
    std::string_view file_name;
    PassKind pass;
    RecordKind kind;
    std::string_view grade;
    std::size_t mutations = 0;  // mutants only
    std::string sequence;
    std::vector<std::string> mutation_keys{};  // mutants only, in gene order
    GeneticCode genetic_code{};                // what its protein record is translated with
};

// What is known of a nucleotide record beyond its text, for the report.
struct RecordFacts {
    std::string grade;
    std::vector<std::string> mutation_keys;
    bool reliable = false;  // it goes to the reliable-results file
};

std::string nucleotide_record_name(const Assembly& assembly, int record_number);
bool is_reliable(std::string_view record_name);

// Every record of the run, nucleotide and protein records each in creation order.
// Records are kept as pairs, so two records that happen to share a name both keep their text.
// Their texts are written once into arenas that the tables a part is handed to share: a deep run
// makes hundreds of thousands of records, which one heap string each cost a third of a second to
// give back at the end.
// What shows them and writes them into files is result_files.hpp's.
class ResultTable {
  public:
    ResultTable() = default;
    // Writes its texts into `texts`, which the tables of genes analysed one after another on one
    // thread share: a table of its own per gene would leave a block's unused rest per gene.
    explicit ResultTable(std::shared_ptr<Arena> texts) : own_texts_(std::move(texts)) {
        texts_.push_back(own_texts_);
    }
    // Blocks of records' texts: 2 MiB at most, so that each arena leaves little unused.
    static std::shared_ptr<Arena> new_texts();
    // Moved only: two tables writing into one arena would race where genes run apart.
    ResultTable(ResultTable&&) = default;
    ResultTable& operator=(ResultTable&&) = default;
    ResultTable(const ResultTable&) = delete;
    ResultTable& operator=(const ResultTable&) = delete;

    // Adds the nucleotide record and its protein record. Uses and advances the gene's record
    // number.
    void add(const Assembly& assembly, int& record_number);

    // A gene analysed apart records into a table of its own: the records from `first` on, as a
    // table, and such a table's records appended after this one's.
    ResultTable since(std::size_t first) const;
    ResultTable split_off(std::size_t first);  // the same, taken out of this one
    void append(ResultTable&& part);

    const std::vector<Record>& nucleotides() const { return nucleotides_; }
    // Of each nucleotide record, in the same order.
    const std::vector<RecordFacts>& facts() const { return facts_; }
    const std::vector<Record>& proteins() const { return proteins_; }
    // The reliable records' places, in creation order.
    const std::vector<std::size_t>& reliable() const { return reliable_; }

  private:
    // The places of the reliable records from `first` on, counted from there.
    std::vector<std::size_t> reliable_from(std::size_t first) const;
    std::string_view store(std::string_view text);
    void share_texts_of(const ResultTable& other);

    std::vector<Record> nucleotides_;
    std::vector<RecordFacts> facts_;
    std::vector<Record> proteins_;
    std::vector<std::size_t> reliable_;
    std::shared_ptr<Arena> own_texts_;  // where this table's add() writes
    // Every arena that a record here points into, its own among them.
    std::vector<std::shared_ptr<const Arena>> texts_;
};

}  // namespace genestitch
