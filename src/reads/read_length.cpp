#include "reads/read_length.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "text/utf8.hpp"

namespace genestitch {

double percentile(std::vector<std::int64_t> values, double fraction) {
    std::sort(values.begin(), values.end());
    const double h = static_cast<double>(values.size() - 1) * fraction;
    const auto j = static_cast<std::size_t>(std::floor(h));
    const double low = static_cast<double>(values[j]);
    if (h == static_cast<double>(j)) return low;
    return low + (h - static_cast<double>(j)) * (static_cast<double>(values[j + 1]) - low);
}

std::string decimal_text(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

namespace {

// The value of a Unicode decimal digit: digits come in runs of ten code points from zero.
std::optional<int> digit_value(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    auto is_digit = [](char32_t x) {
        return utf8proc_category(static_cast<utf8proc_int32_t>(x)) == UTF8PROC_CATEGORY_ND;
    };
    if (!is_digit(c)) return std::nullopt;
    char32_t zero = c;
    while (zero > 0 && is_digit(zero - 1)) --zero;
    return static_cast<int>((c - zero) % 10);
}

}  // namespace

std::optional<std::int64_t> parse_whole_number(std::string_view text) {
    const std::string_view s = utf8::strip(text);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    if (pos == s.size()) return std::nullopt;
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    while (pos < s.size()) {
        const auto digit = digit_value(utf8::next(s, pos));
        if (!digit) return std::nullopt;
        value = value > kMax ? kMax : value * 10 + *digit;  // far beyond any read length
    }
    return negative ? -value : value;
}

namespace {

bool lengths_uniform(const std::vector<std::int64_t>& lengths) {
    return std::all_of(lengths.begin(), lengths.end(),
                       [&](std::int64_t n) { return n == lengths.front(); });
}

std::string statistics_line(const std::vector<std::int64_t>& lengths) {
    const auto [min, max] = std::minmax_element(lengths.begin(), lengths.end());
    return "请注意，clean reads长度不一致，最大值为" + std::to_string(*max) + "，最小值为" +
           std::to_string(*min) + "，中位数为" + decimal_text(percentile(lengths, 0.5)) +
           "，上四分位为" + decimal_text(percentile(lengths, 0.75)) + "，下四分位为" +
           decimal_text(percentile(lengths, 0.25));
}

std::int64_t ask_read_length(Session& session, const std::vector<std::int64_t>& lengths) {
    for (;;) {
        const std::string line = statistics_line(lengths);
        session.say(line);
        const std::string answer =
            session.prompt("请输入需要的clean reads长度，小于此长度的clean reads将被过滤掉: ");
        if (auto value = parse_whole_number(answer)) return *value;
    }
}

}  // namespace

std::optional<std::int64_t> settle_read_length(Session& session, CleanDataFile& file) {
    if (file.hits.empty()) {
        session.report(
            "\n请注意，在" + file.name + "中未搜索到匹配参考基因的clean reads，跳过此文件！",
            " 请注意，在" + file.name + "中未搜索到匹配参考基因的clean reads，跳过此文件！");
        return std::nullopt;
    }
    std::vector<std::int64_t> lengths;
    lengths.reserve(file.hits.size());
    for (std::size_t e = 0; e < file.hits.size(); ++e) lengths.push_back(file.hits[e].length);

    if (lengths_uniform(lengths)) {
        const std::string length = std::to_string(lengths.back());
        session.report(file.name + "文件clean reads长度为" + length + " bp",
                       " " + file.name + "文件clean reads长度为" + length + "bp");
        return lengths.back();
    }
    const std::int64_t wanted = ask_read_length(session, lengths);
    std::erase_if(file.linked, [&](std::uint32_t e) {
        return static_cast<std::int64_t>(file.hits[e].length) < wanted;
    });
    return wanted;
}

}  // namespace genestitch
