/*
 * Writes the keys and markers of the notation and reads their numbers back. The writers build on
 * slice_key, and the readers find a number by the "<" in front of it and accept it only if the
 * whole piece parses, throwing otherwise. The bracket helpers work on any text and never throw on
 * malformed markers.
 */
#include "reference/notation.hpp"

#include <charconv>
#include <stdexcept>

#include "text/utf8.hpp"

namespace genestitch {

std::string slice_key(std::string_view gene_id, long long number) {
    std::string key;
    slice_key(gene_id, number, key);
    return key;
}

void slice_key(std::string_view gene_id, long long number, std::string& key) {
    // A 64-bit number takes at most 19 digits and a sign, so 24 bytes suffice and the error needs
    // no check.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    key.assign(gene_id).append(1, '<').append(digits, end);
}

// The order of the numbers carries meaning: first 5 and last 4 give "gene<5-4", which key_numbers
// reads back as an insertion because its end is below its start.
std::string region_key(std::string_view gene_id, long long first, long long last) {
    return slice_key(gene_id, first) + "-" + std::to_string(last);
}

std::string marker(std::string_view key) {
    std::string text(kOpenBracket);
    text += key;
    text += kCloseBracket;
    return text;
}

namespace {
long long parse_number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        throw std::runtime_error("无法读取突变位置的编号：" + std::string(text));
    return value;
}
}  // namespace

KeyNumbers key_numbers(std::string_view key) {
    // Without a "<", find returns npos, and adding 1 wraps to 0, so the whole text is taken as
    // numbers.
    const std::string_view numbers = key.substr(key.find('<') + 1);
    // The search starts at 1 so that a leading minus sign is not taken for the dash: "-3-5" gives
    // start -3 and end 5.
    const std::size_t dash = numbers.find('-', 1);
    KeyNumbers out;
    if (dash == std::string_view::npos) {
        out.start = parse_number(numbers);
        return out;
    }
    out.start = parse_number(numbers.substr(0, dash));
    out.end = parse_number(numbers.substr(dash + 1));
    out.is_region = true;
    return out;
}

long long marker_number_before(std::string_view text, std::size_t close) {
    // In "《g<12》" the close is at byte 7 and the "<" at 4, which leaves the 2 bytes "12".
    const std::size_t lt = text.rfind('<', close);
    const std::string_view digits = lt == std::string_view::npos
                                        ? std::string_view{}
                                        : utf8::strip(text.substr(lt + 1, close - lt - 1));
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Slice numbers are small and never negative; anything else comes from text that only looks
    // like a marker, and would overflow the lengths or break the region keys made from it.
    constexpr long long kLargest = 1'000'000'000'000'000LL;
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        value < 0 || value > kLargest)
        throw std::runtime_error("无法读取标记中的切片编号：" + std::string(digits));
    return value;
}

std::size_t count_open_brackets(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; (pos = text.find(kOpenBracket, pos)) != std::string_view::npos;
         pos += kOpenBracket.size())
        ++count;
    return count;
}

bool holds_brackets(std::string_view text) {
    bool found = false;
    for_each_bracket(text, [&found](std::size_t, bool) { found = true; });
    return found;
}

bool holds_reserved_character(std::string_view id) {
    return id.find('<') != std::string_view::npos || id.find('@') != std::string_view::npos ||
           holds_brackets(id);
}

}  // namespace genestitch
