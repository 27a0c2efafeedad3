#pragma once
#include <cstdio>
#include <string>

namespace genestitch {

// One number in a printf format, for the report's pages and tables.
inline std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace genestitch
