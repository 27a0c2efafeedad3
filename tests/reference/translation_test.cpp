/*
 * Checks translation from several sides: hand-written cases, random text compared with
 * codon-by-codon lookup, a known protein, and one sequence read under four codes. The random
 * comparison relies on amino_acid_of, whose standard letters are pinned separately by the list of
 * codon families. internal_stops is tested on the translated proteins and on a few tiny strings.
 */
#include "reference/translation.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace genestitch {
namespace {

TEST(Translation, CodonFormsStopsAndUntranslatableCodons) {
    // Codons are three letters, not three bytes: ATG基CCTAG splits into ATG, 基CC and TAG, hence
    // MX_. A stop does not end the translation, so ATGTAAGCT gives M_A, and a codon that cannot be
    // translated gives X.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ATGGCTTAA", "MA_"},    {"atggcttaa", "MA_"},  {"AUGGCUUAA", "MA_"},
        {"ATGgcuTGA", "MA_"},    {"ATGTAAGCT", "M_A"},  {"", ""},
        {"ATgGCTTAA", "MA_"},    {"AtgTAU", "MY"},      {"ATGNNNTAA", "MX_"},
        {"AT1 GC", "XX"},        {"ATG基CCTAG", "MX_"}, {"TTTTTCTTATTG", "FFLL"},
        {"TGGTGTTGCTAG", "WCC_"}};
    for (const auto& [sequence, protein] : cases)
        EXPECT_EQ(translate_gene_to_amino_acid(sequence), protein) << sequence;
}

// Byte-wise lookup against codon-by-codon translation on random text, under every code.
TEST(Translation, ByteLookupMatchesCodonByCodon) {
    std::mt19937 rng(5);
    // All of these are one-byte letters, so cutting the text every three bytes below also cuts it
    // every three letters.
    const std::string letters = "ACGTUacgtuN1 -";
    const auto tables = genetic_code_tables();
    for (int round = 0; round < 2000; ++round) {
        // The id comes from the tables themselves, so of_id has a value to dereference.
        const GeneticCode code = *GeneticCode::of_id(tables[rng() % tables.size()].id);
        std::string sequence(rng() % 40, 'A');
        for (char& c : sequence) c = letters[rng() % letters.size()];
        std::string plain;
        for (std::size_t pos = 0; pos < sequence.size(); pos += 3) {
            // At the end substr may return one or two bytes, and that rest still counts as a
            // codon: 38 bytes give 12 full codons and a 13th letter.
            std::string codon = sequence.substr(pos, 3);
            for (char& c : codon) {
                // The reference lookup is given upper case with T for U, so the random text tests
                // that translation folds both by itself. The cast to unsigned char is needed
                // because toupper is undefined for negative values other than EOF.
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (c == 'U') c = 'T';
            }
            const char amino = amino_acid_of(codon, code);
            // A zero from amino_acid_of means that the codon has no amino acid, which the protein
            // shows as X.
            plain += amino ? amino : 'X';
        }
        EXPECT_EQ(translate_gene_to_amino_acid(sequence, code), plain) << sequence;
    }
}

// Each amino acid with its codons as textbooks list them; together they are all 64.
TEST(Translation, EveryCodonFamily) {
    const std::vector<std::pair<char, std::vector<std::string>>> families = {
        {'A', {"GCT", "GCC", "GCA", "GCG"}},
        {'R', {"CGT", "CGC", "CGA", "CGG", "AGA", "AGG"}},
        {'N', {"AAT", "AAC"}},
        {'D', {"GAT", "GAC"}},
        {'C', {"TGT", "TGC"}},
        {'Q', {"CAA", "CAG"}},
        {'E', {"GAA", "GAG"}},
        {'G', {"GGT", "GGC", "GGA", "GGG"}},
        {'H', {"CAT", "CAC"}},
        {'I', {"ATT", "ATC", "ATA"}},
        {'L', {"TTA", "TTG", "CTT", "CTC", "CTA", "CTG"}},
        {'K', {"AAA", "AAG"}},
        {'M', {"ATG"}},
        {'F', {"TTT", "TTC"}},
        {'P', {"CCT", "CCC", "CCA", "CCG"}},
        {'S', {"TCT", "TCC", "TCA", "TCG", "AGT", "AGC"}},
        {'T', {"ACT", "ACC", "ACA", "ACG"}},
        {'W', {"TGG"}},
        {'Y', {"TAT", "TAC"}},
        {'V', {"GTT", "GTC", "GTA", "GTG"}},
        {'_', {"TAA", "TAG", "TGA"}},
    };
    std::size_t codons = 0;
    for (const auto& [amino_acid, family] : families)
        for (const std::string& codon : family) {
            EXPECT_EQ(amino_acid_of(codon), amino_acid) << codon;
            ++codons;
        }
    // A codon listed under two amino acids fails one of its checks above, while a codon dropped
    // from the list shows up only in this count.
    EXPECT_EQ(codons, 64u);
}

// A protein every lab knows, from its coding sequence: EGFP.
TEST(Translation, KnownProtein) {
    const std::string egfp =
        "ATGGTGAGCAAGGGCGAGGAGCTGTTCACCGGGGTGGTGCCCATCCTGGTCGAGCTGGACGGCGACGTAAACGGCCACAAGTTCAGC"
        "GTGTCCGGCGAGGGCGAGGGCGATGCCACCTACGGCAAGCTGACCCTGAAGTTCATCTGCACCACCGGCAAGCTGCCCGTGCCCTGG"
        "CCCACCCTCGTGACCACCCTGACCTACGGCGTGCAGTGCTTCAGCCGCTACCCCGACCACATGAAGCAGCACGACTTCTTCAAGTCC"
        "GCCATGCCCGAAGGCTACGTCCAGGAGCGCACCATCTTCTTCAAGGACGACGGCAACTACAAGACCCGCGCCGAGGTGAAGTTCGAG"
        "GGCGACACCCTGGTGAACCGCATCGAGCTGAAGGGCATCGACTTCAAGGAGGACGGCAACATCCTGGGGCACAAGCTGGAGTACAAC"
        "TACAACAGCCACAACGTCTATATCATGGCCGACAAGCAGAAGAACGGCATCAAGGTGAACTTCAAGATCCGCCACAACATCGAGGAC"
        "GGCAGCGTGCAGCTCGCCGACCACTACCAGCAGAACACCCCCATCGGCGACGGCCCCGTGCTGCTGCCCGACAACCACTACCTGAGC"
        "ACCCAGTCCGCCCTGAGCAAAGACCCCAACGAGAAGCGCGATCACATGGTCCTGCTGGAGTTCGTGACCGCCGCCGGGATCACTCTC"
        "GGCATGGACGAGCTGTACAAGTAA";
    // The closing TAA stays in the result as the final '_'.
    EXPECT_EQ(translate_gene_to_amino_acid(egfp),
              "MVSKGEELFTGVVPILVELDGDVNGHKFSVSGEGEGDATYGKLTLKFICTTGKLPVPWPTLVTTLTYGVQCFSRYPDHMKQHD"
              "FFKSAMPEGYVQERTIFFKDDGNYKTRAEVKFEGDTLVNRIELKGIDFKEDGNILGHKLEYNYNSHNVYIMADKQKNGIKVNFK"
              "IRHNIEDGSVQLADHYQQNTPIGDGPVLLPDNHYLSTQSALSKDPNEKRDHMVLLEFVTAAGITLGMDELYK_");
}

// A CDS written as vertebrate mitochondria write theirs (made up, not a real gene): TGA for Trp,
// ATA for Met, AGA as its stop. The standard code stops at each TGA and runs on past the end.
TEST(Translation, AMitochondrialGeneUnderItsOwnCodeAndTheStandardOne) {
    constexpr std::string_view kCds =
        "ATGACCCACTGATTCATAAACCTATTCTCAGCCTGAGCAGGCATAGTACTAAGCGCCAAAAGA";
    const struct {
        int code;
        const char* protein;
        std::size_t internal_stops;
    } cases[] = {
        {1, "MTH_FINLFSA_AGIVLSAKR", 2},
        {2, "MTHWFMNLFSAWAGMVLSAK_", 0},
        {4, "MTHWFINLFSAWAGIVLSAKR", 0},
        {5, "MTHWFMNLFSAWAGMVLSAKS", 0},
    };
    for (const auto& c : cases) {
        const std::string protein = translate_gene_to_amino_acid(kCds, *GeneticCode::of_id(c.code));
        EXPECT_EQ(protein, c.protein) << c.code;
        // A stop in the last position is not internal, so the protein under code 2 counts 0
        // although it ends in '_'.
        EXPECT_EQ(internal_stops(protein), c.internal_stops) << c.code;
    }
    // Lower case and U are folded under a code other than the standard one too: uga becomes TGA,
    // which is W here.
    EXPECT_EQ(translate_gene_to_amino_acid("auguga", *GeneticCode::of_id(2)), "MW");
    EXPECT_EQ(internal_stops(""), 0u);
    EXPECT_EQ(internal_stops("_"), 0u);
    // Only the final '_' is exempt, so the one before it counts.
    EXPECT_EQ(internal_stops("M__"), 1u);
}

}  // namespace
}  // namespace genestitch
