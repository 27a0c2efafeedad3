/*
 * Translates nucleotide text to protein, one letter per codon, reading from the first base. ASCII
 * text goes through a byte table, and other text is decoded character by character and normalised
 * before amino_acid_of looks it up. Both paths give "X" for a codon that is cut short or holds
 * anything but a base.
 */
#include "reference/translation.hpp"

#include <algorithm>
#include <array>

#include "text/utf8.hpp"

namespace genestitch {

namespace {

// Knows upper case and T only, so lower case and U must go through normalised_base first.
int base_index(char c) {
    switch (c) {
        case 'T':
            return 0;
        case 'C':
            return 1;
        case 'A':
            return 2;
        case 'G':
            return 3;
        default:
            return -1;
    }
}

char normalised_base(char32_t c) {
    if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
    if (c == U'U') c = U'T';
    // The "?" stands in for any non-ASCII character; base_index rejects it, so the codon becomes
    // "X".
    return c < 0x80 ? static_cast<char>(c) : '?';
}

}  // namespace

// Returns 0, not a letter, when the codon is not three known bases. The index is a base-4 number:
// ATG is (2 * 4 + 0) * 4 + 3 = 35, "M" in the standard code.
char amino_acid_of(std::string_view codon, const GeneticCode& code) {
    if (codon.size() != 3) return 0;
    int index = 0;
    for (char c : codon) {
        const int b = base_index(c);
        if (b < 0) return 0;
        index = index * 4 + b;
    }
    return code.amino_acid(static_cast<std::size_t>(index));
}

namespace {

// The base index of every byte, lower case and U included; -1 for anything else.
constexpr std::array<signed char, 256> kBaseOfByte = [] {
    std::array<signed char, 256> table{};
    // Zero is the index of T, so unknown bytes need a value of their own.
    table.fill(-1);
    const auto set = [&table](char upper, char lower, signed char index) {
        table[static_cast<unsigned char>(upper)] = index;
        table[static_cast<unsigned char>(lower)] = index;
    };
    set('T', 't', 0);
    set('U', 'u', 0);
    set('C', 'c', 1);
    set('A', 'a', 2);
    set('G', 'g', 3);
    return table;
}();

// Nearly every assembly is ASCII: its codons are looked up byte by byte.
std::string translate_ascii(std::string_view sequence, const GeneticCode& code) {
    std::string protein;
    protein.reserve(sequence.size() / 3 + 1);
    std::size_t pos = 0;
    for (; pos + 3 <= sequence.size(); pos += 3) {
        const int a = kBaseOfByte[static_cast<unsigned char>(sequence[pos])];
        const int b = kBaseOfByte[static_cast<unsigned char>(sequence[pos + 1])];
        const int c = kBaseOfByte[static_cast<unsigned char>(sequence[pos + 2])];
        // Or-ing keeps the sign bit of a -1, so one test covers all three bases.
        protein +=
            (a | b | c) < 0 ? 'X' : code.amino_acid(static_cast<std::size_t>(a * 16 + b * 4 + c));
    }
    if (pos < sequence.size()) protein += 'X';  // a codon cut short
    return protein;
}

}  // namespace

std::string translate_gene_to_amino_acid(std::string_view sequence, const GeneticCode& code) {
    if (utf8::is_ascii(sequence)) return translate_ascii(sequence, code);
    std::string protein;
    std::size_t pos = 0;
    while (pos < sequence.size()) {
        std::array<char, 3> codon{};
        std::size_t n = 0;
        // Counts characters, not bytes, so a multi-byte character fills one place of its codon. At
        // the end of the text n may stay below 3, which amino_acid_of refuses.
        for (; n < 3 && pos < sequence.size(); ++n)
            codon[n] = normalised_base(utf8::next(sequence, pos));
        const char amino = amino_acid_of(std::string_view(codon.data(), n), code);
        protein += amino ? amino : 'X';
    }
    return protein;
}

std::size_t internal_stops(std::string_view protein) {
    // The last letter is not counted, as a stop there is no internal one: "M_K_" gives 1. An empty
    // protein has no last letter to step back from.
    if (protein.empty()) return 0;
    return static_cast<std::size_t>(std::count(protein.begin(), protein.end() - 1, '_'));
}

}  // namespace genestitch
