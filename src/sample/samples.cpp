/*
 * Groups input files into samples by pairing read 1 with read 2. Each name is first reduced to a
 * key and a read number; a second pass groups by key, since whether a file is paired depends on
 * files that may come later. A last pass makes the sample names unique.
 */
#include "sample/samples.hpp"

#include <map>
#include <set>

#include "io/input_kinds.hpp"

namespace genestitch {

namespace {

// A name that is its ending alone (".fq") keeps it.
std::string_view without_ending(std::string_view name) {
    const InputEnding* ending = dotted_input_ending(name);
    const std::size_t dotted = ending ? ending->word.size() + 1 : 0;
    if (dotted == 0 || name.size() <= dotted) return name;
    return name.substr(0, name.size() - dotted);
}

struct Mate {
    std::string key;  // the name with its read-number token taken out
    int read = 0;     // 1 or 2; 0 when the name has no token
};

// The read-number token at the end of the stem, if any.
Mate mate_of(std::string_view name) {
    const std::string_view stem = without_ending(name);
    const std::string_view ending = name.substr(stem.size());
    // "_001" is tried first; a stem such as "x_001" that fails there gets a second try whole,
    // where "x_00" has no separator before the digit.
    for (const std::string_view suffix : {"_001", ""}) {
        if (!stem.ends_with(suffix)) continue;
        const std::string_view body = stem.substr(0, stem.size() - suffix.size());
        if (body.size() < 3) continue;
        const char read = body.back();
        if (read != '1' && read != '2') continue;
        const std::string_view before = body.substr(0, body.size() - 1);
        std::size_t token = 0;
        if (before.ends_with("_R"))
            token = 2;
        else if (!suffix.empty())
            continue;  // _001 follows only _R1 and _R2
        else if (before.ends_with('_') || before.ends_with('.'))
            token = 1;
        // Something must remain before the token, so "_R1" alone is no mate.
        if (token == 0 || before.size() <= token) continue;
        std::string key(before.substr(0, before.size() - token));
        // With the ending back in the key, a_1.fq and a_2.fq.gz do not pair.
        key += ending;
        return {key, read - '0'};
    }
    return {std::string(name), 0};
}

}  // namespace

std::vector<Sample> samples_of(const std::vector<std::string>& files) {
    std::vector<Mate> mates;
    std::map<std::string, std::set<int>> reads_of;
    for (const std::string& file : files) {
        mates.push_back(mate_of(file));
        if (mates.back().read) reads_of[mates.back().key].insert(mates.back().read);
    }
    std::vector<Sample> samples;
    std::map<std::string, std::size_t> sample_of_key;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Mate& m = mates[i];
        const bool paired = m.read && reads_of[m.key].size() == 2;
        // The \x01 keeps a lone a.fq apart from the pair a_1.fq and a_2.fq, whose key is also
        // "a.fq".
        const std::string key = paired ? m.key : "\x01" + files[i];
        const auto [at, fresh] = sample_of_key.emplace(key, samples.size());
        if (fresh)
            samples.push_back(
                {std::string(without_ending(paired ? std::string_view(m.key) : files[i])), {}});
        samples[at->second].files.push_back(files[i]);
    }
    std::set<std::string> taken;
    for (Sample& s : samples) {
        const std::string base = s.name;
        // Counting restarts from the base name: a, a_2, a become a, a_2, a_3.
        for (int n = 2; taken.count(s.name) != 0; ++n) s.name = base + "_" + std::to_string(n);
        taken.insert(s.name);
    }
    return samples;
}

int mate_number(std::string_view file_name) {
    return mate_of(file_name).read;
}

}  // namespace genestitch
