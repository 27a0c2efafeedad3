/*
 * Translates a nucleotide sequence into amino acid letters, one codon of three decoded characters
 * at a time. Bases are normalised before the table lookup, and a codon that cannot be looked up
 * yields X instead of ending the translation.
 */
#include "results/translation.hpp"

#include <array>

#include "text/utf8.hpp"

namespace genestitch {

namespace {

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

// Codons in TCAG order of first, second and third base.
constexpr std::string_view kCode =
    "FFLLSSSSYY__CC_WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";

char normalised_base(char32_t c) {
    if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
    // Runs after upper-casing, so u also becomes T.
    if (c == U'U') c = U'T';
    return c < 0x80 ? static_cast<char>(c) : '?';
}

}  // namespace

char amino_acid_of(std::string_view codon) {
    if (codon.size() != 3) return 0;
    int index = 0;
    for (char c : codon) {
        const int b = base_index(c);
        if (b < 0) return 0;
        // Base-4 digits give the table position: ATG is 2, 0, 3, so 2*16 + 0*4 + 3 = 35, which
        // holds M.
        index = index * 4 + b;
    }
    return kCode[static_cast<std::size_t>(index)];
}

std::string translate_gene_to_amino_acid(std::string_view sequence) {
    std::string protein;
    std::size_t pos = 0;
    while (pos < sequence.size()) {
        std::array<char, 3> codon{};
        std::size_t n = 0;
        for (; n < 3 && pos < sequence.size(); ++n)
            codon[n] = normalised_base(utf8::next(sequence, pos));
        const char amino = amino_acid_of(std::string_view(codon.data(), n));
        // One or two leftover bases also become X, as their size is not 3.
        protein += amino ? amino : 'X';
    }
    return protein;
}

}  // namespace genestitch
