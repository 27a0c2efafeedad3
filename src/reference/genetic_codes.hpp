#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// NCBI's translation tables (gc.prt): the standard code, the mitochondrial codes and the nuclear
// variants of ciliates, yeasts and others, by the ids that GenBank's /transl_table uses.

namespace genestitch {

// Codons are numbered by their bases in T, C, A, G order: TTT is 0, TTC 1, ..., GGG 63.
inline constexpr std::size_t kCodons = 64;

struct GeneticCodeTable {
    int id;
    std::string_view name;  // NCBI's
    // One letter per codon in TCAG order, "_" for a stop, as the protein records write it.
    std::array<char, kCodons> amino_acids;
};

// One of the tables; the standard code (table 1) unless chosen otherwise. Cheap to copy.
class GeneticCode {
  public:
    GeneticCode();
    // Nothing for an id that NCBI does not use (7, 8, 17 to 20, and anything else).
    static std::optional<GeneticCode> of_id(int id);

    int id() const { return table_->id; }
    std::string_view name() const { return table_->name; }
    bool is_standard() const { return table_->id == 1; }
    // The amino acid of a codon by its TCAG number, "_" for a stop.
    char amino_acid(std::size_t codon) const { return table_->amino_acids[codon]; }

    bool operator==(const GeneticCode& other) const { return table_ == other.table_; }

  private:
    explicit GeneticCode(const GeneticCodeTable& table) : table_(&table) {}
    const GeneticCodeTable* table_;
};

// Every table, by id.
std::span<const GeneticCodeTable> genetic_code_tables();

}  // namespace genestitch
