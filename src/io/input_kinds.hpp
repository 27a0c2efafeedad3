#pragma once
#include <string>
#include <string_view>

// The one table of the file endings a folder's inputs are known by: discovery, the pairing of
// files into samples, the report's reference check and the messages that list them all read it.

namespace genestitch {

enum class InputKind { text, fastq, fasta };

struct InputEnding {
    std::string_view word;  // without its dot: "fq.gz"
    InputKind kind;
    bool compressed;
};

// In the order the messages list them.
inline constexpr InputEnding kInputEndings[] = {
    {"txt", InputKind::text, false},      {"fq", InputKind::fastq, false},
    {"fa", InputKind::fasta, false},      {"fastq", InputKind::fastq, false},
    {"fasta", InputKind::fasta, false},   {"fq.gz", InputKind::fastq, true},
    {"fastq.gz", InputKind::fastq, true}, {"fa.gz", InputKind::fasta, true},
    {"fasta.gz", InputKind::fasta, true},
};

namespace input_kinds_detail {

constexpr bool ends_after_dot(std::string_view name, std::string_view word) {
    return name.size() > word.size() && name.ends_with(word) &&
           name[name.size() - word.size() - 1] == '.';
}

// A name ends after a dot with at most one word, so the table's order never decides.
constexpr bool dotted_words_exclusive() {
    for (const InputEnding& a : kInputEndings)
        for (const InputEnding& b : kInputEndings)
            if (a.word != b.word && ends_after_dot(a.word, b.word)) return false;
    return true;
}

constexpr bool compressed_is_gz() {
    for (const InputEnding& e : kInputEndings)
        if (e.compressed != e.word.ends_with(".gz")) return false;
    return true;
}

}  // namespace input_kinds_detail

static_assert(input_kinds_detail::dotted_words_exclusive());
static_assert(input_kinds_detail::compressed_is_gz());

// Whether a name ends with one of the words, case counting; the dot is not asked for, so "mytxt"
// is a candidate as much as "my.txt".
constexpr bool has_input_ending(std::string_view name) {
    for (const InputEnding& e : kInputEndings)
        if (name.ends_with(e.word)) return true;
    return false;
}

// The ending a name has with its dot (".fa" alone included), or nullptr.
constexpr const InputEnding* dotted_input_ending(std::string_view name) {
    for (const InputEnding& e : kInputEndings)
        if (input_kinds_detail::ends_after_dot(name, e.word)) return &e;
    return nullptr;
}

// Whether a name ends as a FASTA file's does, compressed or not.
constexpr bool is_fasta_name(std::string_view name) {
    const InputEnding* ending = dotted_input_ending(name);
    return ending && ending->kind == InputKind::fasta;
}

// The words of the endings `wanted` takes, in the table's order, each after `before` and
// joined by `between`: "fq、fastq" or ".fa或.fasta".
template <class Wanted>
std::string input_endings_listed(Wanted wanted, std::string_view before, std::string_view between) {
    std::string out;
    for (const InputEnding& e : kInputEndings) {
        if (!wanted(e)) continue;
        if (!out.empty()) out += between;
        out += before;
        out += e.word;
    }
    return out;
}

}  // namespace genestitch
