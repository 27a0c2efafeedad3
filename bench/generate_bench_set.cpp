// Writes a seeded benchmark set into a folder: genes.fa (30 coding sequences of 1 to 3 kb, real
// ones when a FASTA of real genes is given) and reads.fq (150-nt reads, a given share of them
// drawn from the genes with a few sequencing errors, the rest random).
//
//   generate_bench_set FOLDER READS GENE_PERCENT [REAL_GENES.fa] [--exact]
//
// --exact leaves out the sequencing errors (a whole comparison run then selects no mutations).
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> real_genes(const std::string& path) {
    std::vector<std::string> genes;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '>')
            genes.emplace_back();
        else if (!genes.empty())
            genes.back() += line;
    }
    std::vector<std::string> sized;
    for (const auto& g : genes)
        if (g.size() >= 1000 && g.size() <= 3000) sized.push_back(g);
    return sized;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: generate_bench_set FOLDER READS GENE_PERCENT [REAL_GENES.fa]\n";
        return 2;
    }
    const std::string folder = argv[1];
    const long reads = std::stol(argv[2]);
    const int percent = std::stoi(argv[3]);
    std::mt19937_64 rng(20261216);
    const char bases[] = "ACGT";
    auto random_letters = [&](std::size_t n) {
        std::string s(n, 'A');
        for (auto& c : s) c = bases[rng() & 3];
        return s;
    };

    bool exact = false;
    std::string real_path;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--exact")
            exact = true;
        else
            real_path = argv[i];
    }
    std::vector<std::string> genes =
        real_path.empty() ? std::vector<std::string>{} : real_genes(real_path);
    while (genes.size() < 30) genes.push_back("ATG" + random_letters(1000 + rng() % 2000) + "TAA");
    genes.resize(30);
    {
        std::ofstream fa(folder + "/genes.fa");
        for (std::size_t i = 0; i < genes.size(); ++i)
            fa << ">gene" << i + 1 << "\n" << genes[i] << "\n";
    }

    std::ofstream fq(folder + "/reads.fq");
    const std::string quality(150, 'F');
    std::string read;
    for (long i = 0; i < reads; ++i) {
        if (static_cast<int>(rng() % 100) < percent) {
            const std::string& g = genes[rng() % genes.size()];
            const std::size_t start = rng() % (g.size() - 150);
            read = g.substr(start, 150);
            for (int e = 0; e < 2 && !exact; ++e)
                if (rng() % 4 == 0) read[rng() % 150] = bases[rng() & 3];
        } else {
            read = random_letters(150);
        }
        fq << "@SIM:1:FCX:1:" << i / 1000 << ":" << i % 1000 << " 1:N:0:ACGT\n"
           << read << "\n+\n"
           << quality << "\n";
    }
    return 0;
}
