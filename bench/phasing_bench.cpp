// Phases every gene of a set that generate_mixture_set wrote and holds the answers against the
// molecules drawn: per set one line of genes, genes told (molecules given), true molecules of 5 %
// and more found within 0.05 of the share of the fragments drawn from them (of those in all
// genes), genes told exactly (all of those found, no stray), stray molecules (no true one), genes
// left untold (blocks only) and stray combinations in their blocks (none that a true molecule
// carries), the phasing's time per gene (the best of REPEATS passes over the set, default 3), and
// EM's rounds per gene.
//
//   phasing_bench FILE [REPEATS]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "phasing/gene_phasing.hpp"

namespace {

using namespace genestitch;

struct TrueMolecule {
    std::vector<std::uint32_t> changes;
    double share = 0;  // of the fragments observing a change, those drawn from it
};

struct BenchGene {
    GeneFragments input;
    std::vector<TrueMolecule> truth;
};

std::vector<std::uint32_t> numbers(const std::string& text) {
    std::vector<std::uint32_t> out;
    if (text == "-") return out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(static_cast<std::uint32_t>(std::stoul(part)));
    return out;
}

std::vector<BenchGene> read_set(const std::string& path) {
    std::vector<BenchGene> out;
    std::ifstream in(path);
    std::string line, word;
    std::vector<double> drawn;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        fields >> word;
        if (word == "gene") {
            out.emplace_back();
            drawn.clear();
        } else if (word == "change") {
            PhasingChange c;
            int out_of_frame = 0;
            fields >> c.index >> c.start >> c.end >> out_of_frame >> c.depth;
            c.out_of_frame = out_of_frame != 0;
            out.back().input.changes.push_back(c);
        } else if (word == "molecule") {
            double share = 0, count = 0;
            std::string changes;
            fields >> share >> count >> changes;
            out.back().truth.push_back({numbers(changes), count});
        } else if (word == "group") {
            FragmentGroup g;
            fields >> g.count;
            while (fields >> word) {
                const auto colon = word.find(':');
                g.observations.push_back(
                    {static_cast<std::uint32_t>(std::stoul(word.substr(0, colon))),
                     word.substr(colon + 1) == "1"});
            }
            out.back().input.fragments.push_back(std::move(g));
        } else if (word == "end") {
            double total = 0;
            for (const TrueMolecule& t : out.back().truth) total += t.share;
            for (TrueMolecule& t : out.back().truth) t.share = total > 0 ? t.share / total : 0;
        }
    }
    return out;
}

// What the true molecules carry of some changes (ascending); like ones counted once.
std::vector<std::vector<std::uint32_t>> projections(const std::vector<TrueMolecule>& truth,
                                                    std::vector<std::uint32_t> changes) {
    std::sort(changes.begin(), changes.end());
    std::vector<std::vector<std::uint32_t>> out;
    for (const TrueMolecule& t : truth) {
        std::vector<std::uint32_t> held;
        for (const std::uint32_t c : t.changes)
            if (std::binary_search(changes.begin(), changes.end(), c)) held.push_back(c);
        if (std::find(out.begin(), out.end(), held) == out.end()) out.push_back(held);
    }
    return out;
}

struct Tally {
    int genes = 0, told = 0, exact = 0, untold = 0;
    int expected = 0, found = 0, stray = 0, stray_combinations = 0;
};

void score(const BenchGene& gene, const GenePhasing& p, Tally& t) {
    ++t.genes;
    int expected = 0, found = 0, stray = 0;
    for (const TrueMolecule& m : gene.truth) expected += m.share >= 0.05;
    t.expected += expected;
    if (p.status != PhaseStatus::resolved) {
        ++t.untold;
        for (const PhaseBlock& b : p.blocks) {
            const auto seen = projections(gene.truth, b.changes);
            for (const BlockCombination& c : b.combinations)
                t.stray_combinations +=
                    std::find(seen.begin(), seen.end(), c.changes) == seen.end();
        }
        return;
    }
    ++t.told;
    for (const PhasedMolecule& m : p.molecules) {
        const auto truth =
            std::find_if(gene.truth.begin(), gene.truth.end(),
                         [&](const TrueMolecule& x) { return x.changes == m.changes; });
        stray += truth == gene.truth.end();
    }
    for (const TrueMolecule& x : gene.truth) {
        const auto told =
            std::find_if(p.molecules.begin(), p.molecules.end(),
                         [&](const PhasedMolecule& m) { return m.changes == x.changes; });
        if (x.share >= 0.05 && told != p.molecules.end() && std::abs(told->share - x.share) <= 0.05)
            ++found;
    }
    t.found += found;
    t.stray += stray;
    t.exact += found == expected && stray == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: phasing_bench FILE [REPEATS]\n";
        return 2;
    }
    const std::vector<BenchGene> set = read_set(argv[1]);
    const int repeats = argc > 2 ? std::stoi(argv[2]) : 3;
    std::vector<GenePhasing> answers(set.size());
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t g = 0; g < set.size(); ++g) answers[g] = phase_gene(set[g].input);
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Tally t;
    long rounds = 0;
    for (std::size_t g = 0; g < set.size(); ++g) {
        score(set[g], answers[g], t);
        rounds += answers[g].em_rounds;
    }
    const double genes = std::max(1, t.genes);
    std::printf("%6d %6d %11s %6d %6d %7d %13d %11.3f %10.0f\n", t.genes, t.told,
                (std::to_string(t.found) + "/" + std::to_string(t.expected)).c_str(), t.exact,
                t.stray, t.untold, t.stray_combinations, 1000 * best / genes,
                static_cast<double>(rounds) / genes);
    return 0;
}
