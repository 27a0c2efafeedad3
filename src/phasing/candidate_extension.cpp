#include "phasing/candidate_extension.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace genestitch {

namespace {

// Candidates alike at some joined places, and what the fragments covering those places and the
// new one show there.
struct CandidateClass {
    std::vector<std::size_t> members;
    double share = 0;
    std::uint64_t showing[2] = {0, 0};  // by allele at the new place
    double total() const { return static_cast<double>(showing[0] + showing[1]); }
};

// What fragments covering the same joined places besides the new one show: their alleles there
// and at the new place.
struct Seen {
    Alleles at_joined;
    std::uint8_t allele;
    std::uint32_t count;
};

std::uint8_t allele_at(const FragmentGroup& g, std::uint32_t place) {
    for (const Observation& o : g.observations)
        if (o.change == place) return o.carries;
    return 0;
}

// Classes of the same candidates seen through different joined places, as one: their fragments
// speak of the same molecules. The class of all candidates stays first.
std::vector<CandidateClass> merged(std::vector<CandidateClass> classes) {
    std::vector<CandidateClass> out;
    for (CandidateClass& k : classes) {
        const auto same = std::find_if(out.begin(), out.end(), [&](const CandidateClass& o) {
            return o.members == k.members;
        });
        if (same == out.end()) {
            out.push_back(std::move(k));
            continue;
        }
        same->showing[0] += k.showing[0];
        same->showing[1] += k.showing[1];
    }
    return out;
}

// The classes of every set of joined places that fragments cover with the new place, and the
// class of all candidates that every covering fragment speaks of.
std::vector<CandidateClass> classes_of(std::uint32_t place,
                                       const std::vector<const FragmentGroup*>& covering,
                                       const std::vector<bool>& joined,
                                       const std::vector<Alleles>& candidates,
                                       const std::vector<double>& shares) {
    std::map<std::vector<std::uint32_t>, std::vector<Seen>> by_places;
    CandidateClass all;
    for (std::size_t c = 0; c < candidates.size(); ++c) all.members.push_back(c);
    all.share = 1;
    for (const FragmentGroup* g : covering) {
        const std::uint8_t allele = allele_at(*g, place);
        all.showing[allele] += g->count;
        std::vector<std::uint32_t> places;
        Alleles alleles;
        for (const Observation& o : g->observations)
            if (o.change != place && joined[o.change]) {
                places.push_back(o.change);
                alleles.push_back(o.carries);
            }
        if (!places.empty()) by_places[places].push_back({alleles, allele, g->count});
    }
    std::vector<CandidateClass> out{all};
    for (const auto& [places, seen] : by_places) {
        // The classes' alleles at the places, each with its class; a few dozen at most.
        std::vector<std::pair<Alleles, std::size_t>> class_of;
        const auto find = [&](const Alleles& key) {
            return std::find_if(class_of.begin(), class_of.end(),
                                [&](const auto& k) { return k.first == key; });
        };
        const std::size_t first = out.size();
        Alleles key(places.size());
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            for (std::size_t i = 0; i < places.size(); ++i) key[i] = candidates[c][places[i]];
            auto at = find(key);
            if (at == class_of.end()) {
                at = class_of.insert(class_of.end(), {key, out.size()});
                out.emplace_back();
            }
            out[at->second].members.push_back(c);
            out[at->second].share += shares[c];
        }
        for (const Seen& s : seen) {
            // A fragment no candidate agrees with at the joined places speaks of none.
            const auto at = find(s.at_joined);
            if (at != class_of.end()) out[at->second].showing[s.allele] += s.count;
        }
        // A class of all candidates says no more than the first.
        if (class_of.size() == 1) out.erase(out.begin() + static_cast<std::ptrdiff_t>(first));
    }
    return merged(std::move(out));
}

// The upper bound of a Poisson count seen as `k`, `z` deviations out (Wilson and Hilferty's
// approximation, within 1 % of the exact bound from k = 0 on).
double upper_count(std::uint64_t k, double z) {
    const double n = static_cast<double>(k) + 1;
    const double root = 1 - 1 / (9 * n) + z / (3 * std::sqrt(n));
    return n * root * root * root;
}

// The rank of 0/1 rows over the reals, by elimination.
std::size_t rank_of(std::vector<std::vector<double>> rows, std::size_t columns) {
    std::size_t rank = 0;
    for (std::size_t col = 0; col < columns && rank < rows.size(); ++col) {
        std::size_t pivot = rank;
        for (std::size_t r = rank; r < rows.size(); ++r)
            if (std::abs(rows[r][col]) > std::abs(rows[pivot][col])) pivot = r;
        if (std::abs(rows[pivot][col]) < 1e-9) continue;
        std::swap(rows[pivot], rows[rank]);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r == rank || rows[r][col] == 0) continue;
            const double f = rows[r][col] / rows[rank][col];
            for (std::size_t k = col; k < columns; ++k) rows[r][k] -= f * rows[rank][k];
        }
        ++rank;
    }
    return rank;
}

// Whether a class's fragments would show a molecule of the seen share among its molecules
// kHeardFragments times; the class of all candidates splits none of them and is heard however few
// its fragments.
bool heard(const CandidateClass& k, bool of_all, const PhasingSettings& s) {
    return k.total() > 0 && (of_all || k.total() * s.seen_share >= s.heard_fragments * k.share);
}

// Whether a class's fragments show its molecules carry an allele at less than the floor's share,
// and at less than the seen share by the upper bound of its count less what errors of the other
// allele's fragments make.
bool ruled_out(const CandidateClass& k, std::uint8_t a, const PhasingSettings& s) {
    if (k.total() == 0) return false;
    const double errors = s.error * static_cast<double>(k.showing[1 - a]);
    const double most = upper_count(k.showing[a], s.ruled_out_deviations) - errors;
    return static_cast<double>(k.showing[a]) / k.total() * k.share < s.floor &&
           most / k.total() * k.share < s.seen_share;
}

// Whether a class's fragments show an allele at the floor's share or more, on kPhaseLinkFragments
// at least.
bool shows(const CandidateClass& k, std::uint8_t a, const PhasingSettings& s) {
    return k.showing[a] >= static_cast<std::uint64_t>(s.link_fragments) &&
           static_cast<double>(k.showing[a]) / k.total() * k.share >= s.floor;
}

using Allowed = std::vector<std::array<bool, 2>>;  // per candidate, by allele

// The alleles each candidate may take. Of the classes that rule an allele out for a candidate
// (where they do not rule out the other) or show it, the narrowest speaks: where classes disagree,
// one has happened to catch too few of a rare molecule's fragments, and the narrowest is the one
// that holds it most; showing wins among the narrowest. A candidate with both alleles ruled out
// so is left open to EM.
Allowed allowed_alleles(const std::vector<CandidateClass>& classes, std::size_t candidates,
                        const PhasingSettings& s) {
    struct Verdict {
        double share = 2;
        bool ruled_out = false;
    };
    std::vector<std::array<Verdict, 2>> verdicts(candidates);
    for (const CandidateClass& k : classes)
        for (std::uint8_t a = 0; a < 2; ++a) {
            const bool out = ruled_out(k, a, s) && !ruled_out(k, 1 - a, s);
            if (!out && !shows(k, a, s)) continue;
            for (const std::size_t c : k.members) {
                Verdict& v = verdicts[c][a];
                if (k.share < v.share || (k.share == v.share && !out)) v = {k.share, out};
            }
        }
    Allowed may(candidates, {true, true});
    for (std::size_t c = 0; c < candidates; ++c) {
        for (std::uint8_t a = 0; a < 2; ++a) may[c][a] = !verdicts[c][a].ruled_out;
        if (!may[c][0] && !may[c][1]) may[c] = {true, true};
    }
    return may;
}

// Whether the heard classes tell apart the candidates open to either allele: their indicator rows
// over those candidates are of full rank, so that what each class shows fixes each candidate's.
bool open_ones_told_apart(const std::vector<CandidateClass>& classes, const Allowed& may,
                          const PhasingSettings& s) {
    std::vector<std::size_t> open;
    for (std::size_t c = 0; c < may.size(); ++c)
        if (may[c][0] && may[c][1]) open.push_back(c);
    if (open.empty()) return true;
    std::vector<std::vector<double>> rows;
    for (std::size_t k = 0; k < classes.size(); ++k) {
        if (!heard(classes[k], k == 0, s)) continue;
        std::vector<double> row(open.size(), 0.0);
        for (std::size_t i = 0; i < open.size(); ++i)
            row[i] =
                std::binary_search(classes[k].members.begin(), classes[k].members.end(), open[i]);
        rows.push_back(std::move(row));
    }
    return rank_of(std::move(rows), open.size()) == open.size();
}

// Each candidate with each allele it may take; an open one's share split as its narrowest heard
// class shows the two.
std::vector<Extension> extensions_allowed(const std::vector<CandidateClass>& classes,
                                          const Allowed& may, const std::vector<double>& shares,
                                          const PhasingSettings& s) {
    std::vector<const CandidateClass*> narrowest(may.size(), nullptr);
    for (std::size_t k = 0; k < classes.size(); ++k)
        if (heard(classes[k], k == 0, s))
            for (const std::size_t c : classes[k].members)
                if (!narrowest[c] || classes[k].share < narrowest[c]->share)
                    narrowest[c] = &classes[k];
    std::vector<Extension> out;
    for (std::size_t c = 0; c < may.size(); ++c)
        for (std::uint8_t a = 0; a < 2; ++a) {
            if (!may[c][a]) continue;
            double part = 1;
            if (may[c][1 - a])
                part = narrowest[c] ? (static_cast<double>(narrowest[c]->showing[a]) + 0.5) /
                                          (narrowest[c]->total() + 1)
                                    : 0.5;
            out.push_back({c, a, shares[c] * part});
        }
    return out;
}

}  // namespace

std::optional<std::vector<Extension>> extensions_at(
    std::uint32_t place, const std::vector<const FragmentGroup*>& covering,
    const std::vector<bool>& joined, const std::vector<Alleles>& candidates,
    const std::vector<double>& shares, const PhasingSettings& settings) {
    const std::vector<CandidateClass> classes =
        classes_of(place, covering, joined, candidates, shares);
    const Allowed may = allowed_alleles(classes, candidates.size(), settings);
    if (!open_ones_told_apart(classes, may, settings)) return std::nullopt;
    std::vector<Extension> out = extensions_allowed(classes, may, shares, settings);
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace genestitch
