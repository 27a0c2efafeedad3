#pragma once
#include <string>
#include <string_view>
#include <utility>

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

// An element's start tag, its attributes in the order given, each value as it is (numbers,
// classes, path data; text from outside goes through escaped() first):
//   Tag("line")("class", "axis")("x1", "52").empty()  is  <line class="axis" x1="52"/>
class Tag {
  public:
    explicit Tag(std::string_view name) { text_.append("<").append(name); }
    Tag&& operator()(std::string_view attribute, std::string_view value) && {
        text_.append(" ").append(attribute).append("=\"").append(value).append("\"");
        return std::move(*this);
    }
    std::string open() && { return std::move(text_.append(">")); }
    std::string empty() && { return std::move(text_.append("/>")); }

  private:
    std::string text_;
};

// "12 %", "0.8 %": a share as a lab reads it.
inline std::string percent(double fraction) {
    const double value = fraction * 100;
    return formatted(value >= 10 || value == 0 ? "%.0f %%" : "%.1f %%", value);
}

}  // namespace genestitch
