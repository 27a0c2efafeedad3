#pragma once
#include <string>
#include <string_view>

#include "report/number_text.hpp"

namespace genestitch {

// Text as HTML shows it literally, in an element or a quoted attribute.
inline std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// "12 %", "0.8 %": a share as a lab reads it.
inline std::string percent(double fraction) {
    const double value = fraction * 100;
    return formatted(value >= 10 || value == 0 ? "%.0f %%" : "%.1f %%", value);
}

}  // namespace genestitch
