/*
 * Settles which read length one file's hit reads are used at. Their lengths are copied out of the
 * file once, and the uniformity test, the printed statistics and the histogram all work from that
 * copy. A file without hits ends in nullopt; equal lengths settle themselves; mixed lengths go to
 * a console question or take the length handed in, and linked reads below it are then dropped.
 * Number parsing and percentile formatting serve that dialogue.
 */
#include "reads/read_length.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "text/utf8.hpp"

namespace genestitch {

// Sorts its own copy, so the caller's order survives. `values` must hold at least one element,
// since size() - 1 would wrap at zero. For {100, 150, 150, 151} and 0.25, h is 0.75 and j is 0,
// giving 100 + 0.75 * 50 = 137.5.
double percentile(std::vector<std::int64_t> values, double fraction) {
    std::sort(values.begin(), values.end());
    const double h = static_cast<double>(values.size() - 1) * fraction;
    const auto j = static_cast<std::size_t>(std::floor(h));
    const double low = static_cast<double>(values[j]);
    // A whole rank needs no neighbour; at fraction 1 it is the last one, where values[j + 1] would
    // lie past the end.
    if (h == static_cast<double>(j)) return low;
    return low + (h - static_cast<double>(j)) * (static_cast<double>(values[j + 1]) - low);
}

std::string decimal_text(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // Fixed notation without a precision writes 150 as "150", which becomes "150.0"; 137.5 stays
    // as it is.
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
    // Runs can adjoin, so the walk back may pass several zeros, hence the remainder by ten.
    // U+1D7D9, a double-struck 1, walks back to U+1D7CE: 11 code points, remainder 1.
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
    // Blank text or a sign alone is no number.
    if (pos == s.size()) return std::nullopt;
    std::int64_t value = 0;
    // Low enough that kMax * 10 + 9 still fits, so neither the next step nor the final negation
    // can overflow.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    while (pos < s.size()) {
        const auto digit = digit_value(utf8::next(s, pos));
        if (!digit) return std::nullopt;
        // Past kMax a further digit resets the value instead of extending it: overlong input gives
        // a huge number rather than nullopt, while its remaining characters must still be digits.
        value = value > kMax ? kMax : value * 10 + *digit;  // far beyond any read length
    }
    return negative ? -value : value;
}

namespace {

bool lengths_uniform(const std::vector<std::int64_t>& lengths) {
    return std::all_of(lengths.begin(), lengths.end(),
                       [&](std::int64_t n) { return n == lengths.front(); });
}

std::vector<std::int64_t> lengths_of(const CleanDataFile& file) {
    std::vector<std::int64_t> lengths;
    lengths.reserve(file.hits.size());
    for (std::size_t e = 0; e < file.hits.size(); ++e) lengths.push_back(file.hits[e].length);
    return lengths;
}

// Needs at least one length: the minimum and maximum are dereferenced, and percentile() has the
// same condition.
std::string statistics_line(const std::vector<std::int64_t>& lengths) {
    const auto [min, max] = std::minmax_element(lengths.begin(), lengths.end());
    return "请注意，clean reads长度不一致，最大值为" + std::to_string(*max) + "，最小值为" +
           std::to_string(*min) + "，中位数为" + decimal_text(percentile(lengths, 0.5)) +
           "，上四分位为" + decimal_text(percentile(lengths, 0.75)) + "，下四分位为" +
           decimal_text(percentile(lengths, 0.25));
}

using LengthHistogram = std::vector<std::pair<std::int64_t, std::size_t>>;

// The reads per length, shortest first, counted in one pass: lengths up to kCounted in an array,
// longer ones (rare, long reads) in a map.
LengthHistogram histogram_of(const std::vector<std::int64_t>& lengths) {
    constexpr std::int64_t kCounted = 4096;
    std::vector<std::size_t> counted(kCounted, 0);
    std::map<std::int64_t, std::size_t> longer;
    for (const std::int64_t n : lengths) {
        if (n >= 0 && n < kCounted)
            ++counted[static_cast<std::size_t>(n)];
        else
            ++longer[n];
    }
    LengthHistogram out;
    // The map also took any negative lengths. Emitting those, then the array, then the map's
    // lengths from kCounted up keeps the whole histogram ascending.
    for (const auto& [n, reads] : longer)
        if (n < 0) out.emplace_back(n, reads);
    for (std::int64_t n = 0; n < kCounted; ++n)
        if (counted[static_cast<std::size_t>(n)])
            out.emplace_back(n, counted[static_cast<std::size_t>(n)]);
    for (const auto& [n, reads] : longer)
        if (n >= kCounted) out.emplace_back(n, reads);
    return out;
}

}  // namespace

namespace {

constexpr std::string_view kReadLengthPrompt =
    "请输入需要的clean reads长度，小于此长度的clean reads将被过滤掉: ";

// Windows of fewer than two slices would grade every gene and every error's mutant as excellent.
bool too_short(Session& session, std::int64_t length, std::int64_t least) {
    if (length >= least) return false;
    const std::string least_text = std::to_string(least);
    session.report("请注意，读长不能小于" + least_text + "（切片长度的2倍）",
                   " 请注意，读长不能小于" + least_text + "（切片长度的2倍）");
    return true;
}

// Repeats the statistics and the prompt until an answer parses and reaches `least`. With slices of
// 21 the least is 42: 41 is reported and asked again, 42 is taken. Text that does not parse is
// asked again without a report.
std::int64_t ask_read_length(Session& session, const std::vector<std::int64_t>& lengths,
                             std::int64_t least) {
    for (;;) {
        session.say(statistics_line(lengths));
        const auto value = parse_whole_number(session.prompt(kReadLengthPrompt));
        if (value && !too_short(session, *value, least)) return *value;
    }
}

// An answer the run was given: shown as the typed one is, the prompt and no more.
std::int64_t given_read_length(Session& session, const std::vector<std::int64_t>& lengths,
                               std::int64_t length) {
    session.say(statistics_line(lengths));
    session.answered_prompt(kReadLengthPrompt);
    return length;
}

// Fills what depends on the hit reads alone; the length, its source and the linked counts are left
// to the caller.
SettledReadLength facts_of(const std::vector<std::int64_t>& lengths, std::int64_t least) {
    SettledReadLength facts;
    facts.histogram = histogram_of(lengths);
    facts.hit_reads = lengths.size();
    facts.least = least;
    for (const auto& [n, reads] : facts.histogram)
        if (n < least) facts.shorter_than_least += reads;
    return facts;
}

}  // namespace

// Must agree with the branches of settle_read_length(), which reaches its question under these
// same two conditions.
bool asks_read_length(const CleanDataFile& file) {
    return !file.hits.empty() && !lengths_uniform(lengths_of(file));
}

std::optional<SettledReadLength> settle_read_length(Session& session, CleanDataFile& file,
                                                    int slice_length,
                                                    const ReadLengthAnswer& answer) {
    // Has to come first, because the statistics below need at least one length.
    if (file.hits.empty()) {
        session.report(
            "\n请注意，在" + file.name + "中未搜索到匹配参考基因的clean reads，跳过此文件！",
            " 请注意，在" + file.name + "中未搜索到匹配参考基因的clean reads，跳过此文件！");
        return std::nullopt;
    }
    const std::vector<std::int64_t> lengths = lengths_of(file);
    SettledReadLength settled = facts_of(lengths, least_read_length(slice_length));
    // Taken before the filter shrinks `linked`.
    settled.linked_before = file.linked.size();

    // Nothing is asked or filtered here, so both linked counts are equal and `source` keeps its
    // default, uniform.
    if (lengths_uniform(lengths)) {
        const std::string length = std::to_string(lengths.back());
        session.report(file.name + "文件clean reads长度为" + length + " bp",
                       " " + file.name + "文件clean reads长度为" + length + "bp");
        settled.length = lengths.back();
        settled.linked_kept = file.linked.size();
        return settled;
    }
    switch (answer.kind) {
        case ReadLengthAnswer::Kind::typed:
            settled.length = ask_read_length(session, lengths, settled.least);
            settled.source = ReadLengthSource::typed;
            break;
        case ReadLengthAnswer::Kind::given:
            settled.length = given_read_length(session, lengths, answer.length);
            settled.source = ReadLengthSource::given;
            break;
        case ReadLengthAnswer::Kind::automatic:
            settled.length = given_read_length(session, lengths, answer.length);
            settled.source = ReadLengthSource::automatic;
            break;
    }
    // `linked` holds indices into `hits`. Erasing indices while leaving `hits` whole keeps the
    // remaining ones valid. With 100 settled, a read of 100 stays and one of 99 goes.
    std::erase_if(file.linked, [&](std::uint32_t e) {
        return static_cast<std::int64_t>(file.hits[e].length) < settled.length;
    });
    settled.linked_kept = file.linked.size();
    return settled;
}

}  // namespace genestitch
