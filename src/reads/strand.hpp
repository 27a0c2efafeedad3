#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace genestitch {

// What follows a read's own header when the read is used as its reverse complement: "/" is how
// paired-end headers end their read number ("/1", "/2"), and "rc" is no read number.
inline constexpr std::string_view kReverseStrandSuffix = "/rc";

// The other strand of a read or a slice into `out`: code points in reverse order (so that UTF-8
// stays UTF-8), each nucleotide letter complemented (A and T, C and G, U to A, either case),
// N and every other character kept as it is.
void reverse_complement(std::string_view text, std::string& out);

// Whether `text` holds a U or u, whose complement (A) no T-strand filter entry shows; eight bytes
// at a time, as every read of a search of both strands asks.
bool holds_u(std::string_view text);
std::string reverse_complement(std::string_view text);

}  // namespace genestitch
