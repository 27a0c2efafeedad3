#pragma once
// What the fuzz targets share: splitting the input into parts, and a session in a scratch folder.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/run_harness.hpp"

namespace genestitch::fuzzing {

// Parts separated by a 0x01 byte, so that the fuzzer can shape each one.
inline std::vector<std::string> parts_of(const std::uint8_t* data, std::size_t size,
                                         std::size_t wanted) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01 && parts.size() < wanted)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    parts.resize(wanted);
    return parts;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// "a-b" of two whole numbers that fit; nothing otherwise.
inline std::optional<std::pair<long long, long long>> two_numbers(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    long long first = 0, second = 0;
    const char* end = text.data() + text.size();
    const auto a = std::from_chars(text.data(), text.data() + dash, first);
    const auto b = std::from_chars(text.data() + dash + 1, end, second);
    if (a.ec != std::errc() || a.ptr != text.data() + dash || b.ec != std::errc() || b.ptr != end ||
        first < 0 || second < 0)
        return std::nullopt;
    return std::pair{first, second};
}

[[noreturn]] inline void differ(const char* what) {
    std::fprintf(stderr, "fast and literal paths differ: %s\n", what);
    std::abort();
}

}  // namespace genestitch::fuzzing
