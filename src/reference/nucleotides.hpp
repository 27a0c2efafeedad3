#pragma once
#include <cstddef>
#include <string_view>

namespace genestitch {

// The letters the method counts as nucleotides: A, T, C and G in either case.
constexpr bool is_nucleotide_letter(char32_t c) {
    switch (c) {
        case U'A':
        case U'T':
        case U'C':
        case U'G':
        case U'a':
        case U't':
        case U'c':
        case U'g':
            return true;
        default:
            return false;
    }
}

// Bytes of `text` that are nucleotide letters (a multi-byte character is none).
constexpr std::size_t count_nucleotide_letters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += is_nucleotide_letter(static_cast<unsigned char>(c));
    return count;
}

// Whether `text` holds lower-case nucleotide letters (or u, n), which never match the reads'
// upper case.
constexpr bool has_lower_case_letters(std::string_view text) {
    return text.find_first_of("acgtun") != std::string_view::npos;
}

}  // namespace genestitch
