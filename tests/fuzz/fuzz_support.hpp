#pragma once
// What the fuzz targets share: splitting the input into parts, and a session in a scratch folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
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

[[noreturn]] inline void differ(const char* what) {
    std::fprintf(stderr, "fast and literal paths differ: %s\n", what);
    std::abort();
}

}  // namespace genestitch::fuzzing
