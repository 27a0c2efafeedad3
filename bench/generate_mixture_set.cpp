// Writes a seeded set of mixtures for the phasing bench: genes of 1,500 bases, each holding
// several molecules that share changes, and what the fragments of a sample of them show at the
// change places. LAYOUT places the changes: "read" within 120 bases (one read covers them),
// "fragment" within 400 (farther apart than a read, within a fragment), "beyond" in two groups
// 800 bases apart (farther than a fragment), "library" 8 to 12 changes anywhere, one to three per
// molecule beside the wild type, as a mutant library. Fragments are drawn from the molecules by
// share at DEPTH-fold (read bases over gene bases), 150-nt single reads or 2 x 150 mates around an
// insert of 400 (sd 50); a change place is observed where a read covers it whole, its allele
// turned by error at 0.5 % and left out (a third allele, an unclear base) at 2 %.
//
//   generate_mixture_set FILE LAYOUT DEPTH single|paired [GENES] [SEED]
//
// GENES defaults to 200, SEED to 51. FILE holds per gene:
//   gene LENGTH
//   change INDEX START END OUT_OF_FRAME DEPTH     (each change)
//   molecule SHARE DRAWN CHANGES                 (CHANGES comma-separated, "-" for none; DRAWN:
//                                                 fragments observing a change drawn from it)
//   group COUNT INDEX:ALLELE...                  (fragments that show the same)
//   end
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kGeneLength = 1500;
constexpr std::int64_t kReadLength = 150;

struct Change {
    std::uint32_t index, start, end;
    bool out_of_frame;
    std::uint32_t depth = 0;
};

struct Molecule {
    std::vector<std::uint32_t> changes;  // ascending
    double share = 0;
    std::uint64_t drawn = 0;
};

struct Gene {
    std::vector<Change> changes;
    std::vector<Molecule> molecules;
    std::map<std::vector<std::pair<std::uint32_t, bool>>, std::uint32_t> groups;
};

class Mixer {
  public:
    explicit Mixer(std::uint64_t seed) : rng_(seed) {}

    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
    double unit() { return unit_(rng_); }
    std::mt19937_64& rng() { return rng_; }

    // `count` changes at distinct places drawn from the ranges, a quarter of them two-base
    // deletions and one in six out of frame.
    std::vector<Change> changes(
        std::uint32_t count, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges) {
        std::set<std::uint32_t> starts;
        while (starts.size() < count) {
            const auto& [first, last] = ranges[below(static_cast<std::uint32_t>(ranges.size()))];
            starts.insert(first + below(last - first));
        }
        std::vector<Change> out;
        for (const std::uint32_t start : starts)
            out.push_back({static_cast<std::uint32_t>(out.size()), start,
                           start + (below(4) == 0 ? 2u : 1u), below(6) == 0});
        return out;
    }

    // `count` distinct sets of the changes, each holding a change with a chance of one half.
    std::vector<std::vector<std::uint32_t>> random_sets(std::uint32_t changes,
                                                        std::uint32_t count) {
        std::set<std::vector<std::uint32_t>> sets;
        count = std::min<std::uint32_t>(count, 1u << std::min(changes, 20u));
        while (sets.size() < count) {
            std::vector<std::uint32_t> set;
            for (std::uint32_t c = 0; c < changes; ++c)
                if (below(2)) set.push_back(c);
            sets.insert(set);
        }
        return {sets.begin(), sets.end()};
    }

    // A mutant library's molecules: the wild type and others of one to three changes each, some
    // shared.
    std::vector<std::vector<std::uint32_t>> library_sets(std::uint32_t changes,
                                                         std::uint32_t count) {
        std::set<std::vector<std::uint32_t>> sets{{}};
        while (sets.size() < count) {
            std::set<std::uint32_t> set;
            const std::uint32_t size = 1 + below(3);
            while (set.size() < size) set.insert(below(changes));
            sets.insert({set.begin(), set.end()});
        }
        return {sets.begin(), sets.end()};
    }

    void give_shares(std::vector<Molecule>& molecules) {
        double total = 0;
        for (Molecule& m : molecules) total += m.share = 0.1 + 0.9 * unit();
        for (Molecule& m : molecules) m.share /= total;
    }

  private:
    std::mt19937_64 rng_;
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

Gene gene_of(Mixer& mix, const std::string& layout) {
    Gene gene;
    std::vector<std::vector<std::uint32_t>> sets;
    if (layout == "read") {
        gene.changes = mix.changes(3 + mix.below(4), {{600, 720}});
        sets = mix.random_sets(static_cast<std::uint32_t>(gene.changes.size()), 3 + mix.below(3));
    } else if (layout == "fragment") {
        gene.changes = mix.changes(3 + mix.below(4), {{500, 900}});
        sets = mix.random_sets(static_cast<std::uint32_t>(gene.changes.size()), 3 + mix.below(3));
    } else if (layout == "beyond") {
        gene.changes = mix.changes(4 + mix.below(3), {{300, 400}, {1100, 1200}});
        sets = mix.random_sets(static_cast<std::uint32_t>(gene.changes.size()), 3 + mix.below(3));
    } else {
        gene.changes = mix.changes(8 + mix.below(5), {{50, 1450}});
        sets = mix.library_sets(static_cast<std::uint32_t>(gene.changes.size()), 5 + mix.below(4));
    }
    for (const std::vector<std::uint32_t>& set : sets) gene.molecules.push_back({set, 0, 0});
    mix.give_shares(gene.molecules);
    // Only the changes some molecule carries are the sample's.
    std::erase_if(gene.changes, [&](const Change& c) {
        return std::none_of(gene.molecules.begin(), gene.molecules.end(), [&](const Molecule& m) {
            return std::binary_search(m.changes.begin(), m.changes.end(), c.index);
        });
    });
    return gene;
}

bool covers(std::int64_t read_start, const Change& c) {
    const std::int64_t first = c.start == c.end ? std::int64_t{c.start} - 1 : c.start;
    const std::int64_t last = c.start == c.end ? std::int64_t{c.end} + 1 : c.end;
    return read_start <= first && last <= read_start + kReadLength;
}

void sequence(Gene& gene, Mixer& mix, double depth, bool paired) {
    std::vector<double> weights;
    for (const Molecule& m : gene.molecules) weights.push_back(m.share);
    std::discrete_distribution<std::size_t> molecule(weights.begin(), weights.end());
    std::normal_distribution<double> insert(400, 50);
    const auto fragments =
        static_cast<std::uint64_t>(depth * kGeneLength / ((paired ? 2 : 1) * kReadLength));
    for (std::uint64_t f = 0; f < fragments; ++f) {
        Molecule& m = gene.molecules[molecule(mix.rng())];
        const std::int64_t span =
            paired ? std::max<std::int64_t>(kReadLength, std::llround(insert(mix.rng())))
                   : kReadLength;
        const auto start =
            static_cast<std::int64_t>(mix.unit() * static_cast<double>(kGeneLength + span)) - span;
        std::vector<std::pair<std::uint32_t, bool>> seen;
        for (Change& c : gene.changes) {
            if (!covers(start, c) && !(paired && covers(start + span - kReadLength, c))) continue;
            ++c.depth;
            if (mix.unit() < 0.02) continue;
            bool carries = std::binary_search(m.changes.begin(), m.changes.end(), c.index);
            if (mix.unit() < 0.005) carries = !carries;
            seen.emplace_back(c.index, carries);
        }
        if (seen.empty()) continue;
        ++m.drawn;
        ++gene.groups[seen];
    }
}

void write(std::ofstream& out, const Gene& gene) {
    out << "gene " << kGeneLength << '\n';
    for (const Change& c : gene.changes)
        out << "change " << c.index << ' ' << c.start << ' ' << c.end << ' ' << c.out_of_frame
            << ' ' << c.depth << '\n';
    for (const Molecule& m : gene.molecules) {
        out << "molecule " << m.share << ' ' << m.drawn << ' ';
        if (m.changes.empty()) out << '-';
        for (std::size_t i = 0; i < m.changes.size(); ++i) out << (i ? "," : "") << m.changes[i];
        out << '\n';
    }
    for (const auto& [seen, count] : gene.groups) {
        out << "group " << count;
        for (const auto& [change, carries] : seen) out << ' ' << change << ':' << carries;
        out << '\n';
    }
    out << "end\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: generate_mixture_set FILE LAYOUT DEPTH single|paired [GENES] [SEED]\n";
        return 2;
    }
    const std::string layout = argv[2];
    if (layout != "read" && layout != "fragment" && layout != "beyond" && layout != "library") {
        std::cerr << "layout: read, fragment, beyond or library\n";
        return 2;
    }
    const double depth = std::stod(argv[3]);
    const bool paired = std::string(argv[4]) == "paired";
    const int genes = argc > 5 ? std::stoi(argv[5]) : 200;
    Mixer mix(argc > 6 ? std::stoull(argv[6]) : 51);
    std::ofstream out(argv[1]);
    for (int g = 0; g < genes; ++g) {
        Gene gene = gene_of(mix, layout);
        sequence(gene, mix, depth, paired);
        write(out, gene);
    }
    return out ? 0 : 1;
}
