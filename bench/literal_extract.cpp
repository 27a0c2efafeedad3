// The literal hit test, for comparison: every read against every slice of every gene with
// std::string::find, a gene's search stopping at its first slice found. Prints the hit count.
//
//   literal_extract GENES.fa READS.fq
#include <fstream>
#include <iostream>
#include <string>

#include "reference/slices.hpp"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    genestitch::ReferenceGenes genes;
    std::ifstream fa(argv[1]);
    std::string line;
    while (std::getline(fa, line)) {
        if (!line.empty() && line[0] == '>')
            genes.push_back({line.substr(1), ""});
        else if (!genes.empty())
            genes.back().sequence += line;
    }
    const genestitch::SliceTable table = genestitch::cut_slices(genes, 18);
    std::ifstream fq(argv[2]);
    long hits = 0;
    bool header = false;
    while (std::getline(fq, line)) {
        if (line.find('@') != std::string::npos) {
            header = true;
        } else if (header) {
            header = false;
            for (const auto& gene : table.genes)
                for (const auto& slice : gene.slices)
                    if (line.find(slice.sequence) != std::string::npos) {
                        ++hits;
                        break;
                    }
        }
    }
    std::cout << hits << "\n";
}
