/*
 * Renders strings, numbers and string pairs as bracketed lists or braced maps for people to read.
 * Every string goes through quoted_item, which picks a quote character and escapes what would be
 * ambiguous or invisible. The bracket and comma layout is kept in one template, to which each
 * caller passes a function that appends one item.
 */
#include "text/list_text.hpp"

#include <utf8proc.h>

#include <cstdio>

#include "text/utf8.hpp"

namespace genestitch {

namespace {

bool is_shown_as_is(char32_t c) {
    if (c == U' ') return true;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return false;
        default:
            return true;
    }
}

void append_hex_escape(std::string& out, char32_t c) {
    char buffer[16];
    if (c < 0x100)
        std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(c));
    else if (c < 0x10000)
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
    else
        std::snprintf(buffer, sizeof buffer, "\\U%08x", static_cast<unsigned>(c));
    out += buffer;
}

// The separator is written before each item but the first, so empty input gives just the two
// brackets.
template <typename Items, typename Show>
std::string joined(char open, const Items& items, Show show, char close) {
    std::string out(1, open);
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ", ";
        first = false;
        show(out, item);
    }
    out += close;
    return out;
}

}  // namespace

std::string quoted_item(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    // Double quotes are used only when they save escaping: it's becomes "it's", while a text
    // holding both kinds stays in single quotes with its single quotes escaped.
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out(1, quote);
    std::size_t pos = 0;
    out.reserve(text.size() + 2);
    while (pos < text.size()) {
        // Printable ASCII, nearly all of a list's text, is shown as it is.
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x20 && byte < 0x7F && byte != static_cast<unsigned char>(quote) &&
            byte != '\\') {
            out += static_cast<char>(byte);
            ++pos;
            continue;
        }
        // Kept because next moves pos; the bytes from start to pos are the character as it was
        // encoded.
        const std::size_t start = pos;
        const char32_t c = utf8::next(text, pos);
        if (c == static_cast<char32_t>(quote) || c == U'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (is_shown_as_is(c)) {
            out.append(text.substr(start, pos - start));
        } else {
            append_hex_escape(out, c);
        }
    }
    out += quote;
    return out;
}

std::string list_text(const std::vector<std::string>& items) {
    return joined(
        '[', items, [](std::string& out, const std::string& s) { out += quoted_item(s); }, ']');
}

std::string list_text(const std::vector<int>& numbers) {
    return joined(
        '[', numbers, [](std::string& out, int n) { out += std::to_string(n); }, ']');
}

std::string map_text(const std::vector<std::pair<std::string, std::string>>& entries) {
    return joined(
        '{', entries,
        [](std::string& out, const std::pair<std::string, std::string>& entry) {
            out += quoted_item(entry.first);
            out += ": ";
            out += quoted_item(entry.second);
        },
        '}');
}

}  // namespace genestitch
