/*
 * Builds the genetic codes at compile time into one constant array and hands them out by id, as a
 * default or as a whole. A GeneticCode is just a pointer to an entry of that array, so copies stay
 * valid for the whole run and two of them are equal when they point to the same entry. Codon
 * numbers index the letters directly, which ties each string to the TCAG order that callers use to
 * number codons.
 */
#include "reference/genetic_codes.hpp"

#include <algorithm>

namespace genestitch {

namespace {

// NCBI's letters ("ncbieaa" of gc.prt, TCAG order, "*" for a stop), written as NCBI writes them
// so that a table can be checked against gc.prt by eye; stops become "_" here.
constexpr GeneticCodeTable table(int id, std::string_view name, std::string_view ncbieaa) {
    GeneticCodeTable t{id, name, {}};
    // Letter c belongs to codon c, so the string must hold at least 64 letters. In table 1, TAA is
    // 0 * 16 + 2 * 4 + 2 = 10, where the string has "*" and the table gets "_".
    for (std::size_t c = 0; c < kCodons; ++c)
        t.amino_acids[c] = ncbieaa[c] == '*' ? '_' : ncbieaa[c];
    return t;
}

// The standard code has to stay first, because the default constructor takes the front entry.
// Position and id differ, as the ids have gaps: table 9 sits at index 6.
constexpr std::array kTables = {
    table(1, "Standard", "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(2, "Vertebrate Mitochondrial",
          "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG"),
    table(3, "Yeast Mitochondrial",
          "FFLLSSSSYY**CCWWTTTTPPPPHHQQRRRRIIMMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(4,
          "Mold Mitochondrial; Protozoan Mitochondrial; Coelenterate Mitochondrial; Mycoplasma; "
          "Spiroplasma",
          "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(5, "Invertebrate Mitochondrial",
          "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSSSVVVVAAAADDEEGGGG"),
    table(6, "Ciliate Nuclear; Dasycladacean Nuclear; Hexamita Nuclear",
          "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(9, "Echinoderm Mitochondrial; Flatworm Mitochondrial",
          "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG"),
    table(10, "Euplotid Nuclear",
          "FFLLSSSSYY**CCCWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(11, "Bacterial, Archaeal and Plant Plastid",
          "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(12, "Alternative Yeast Nuclear",
          "FFLLSSSSYY**CC*WLLLSPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(13, "Ascidian Mitochondrial",
          "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSGGVVVVAAAADDEEGGGG"),
    table(14, "Alternative Flatworm Mitochondrial",
          "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG"),
    table(15, "Blepharisma Macronuclear",
          "FFLLSSSSYY*QCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(16, "Chlorophycean Mitochondrial",
          "FFLLSSSSYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(21, "Trematode Mitochondrial",
          "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNNKSSSSVVVVAAAADDEEGGGG"),
    table(22, "Scenedesmus obliquus Mitochondrial",
          "FFLLSS*SYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(23, "Thraustochytrium Mitochondrial",
          "FF*LSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
    table(24, "Pterobranchia Mitochondrial",
          "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG"),
    table(25, "Candidate Division SR1 and Gracilibacteria",
          "FFLLSSSSYY**CCGWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"),
};

}  // namespace

GeneticCode::GeneticCode() : table_(&kTables.front()) {}

std::optional<GeneticCode> GeneticCode::of_id(int id) {
    // A linear search by id, since the gaps rule out using the id as an index.
    const auto found = std::find_if(kTables.begin(), kTables.end(),
                                    [id](const GeneticCodeTable& t) { return t.id == id; });
    if (found == kTables.end()) return std::nullopt;
    // Refers to the array's own entry rather than a copy, which equality by address depends on.
    return GeneticCode(*found);
}

// The span views static storage, so callers may keep it.
std::span<const GeneticCodeTable> genetic_code_tables() {
    return kTables;
}

}  // namespace genestitch
