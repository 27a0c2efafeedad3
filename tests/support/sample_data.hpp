#pragma once
// A small, deterministic data set for whole runs: genes, mutants and tiled reads.
#include <random>
#include <string>
#include <vector>

namespace genestitch::testing {

class SampleData {
  public:
    explicit SampleData(unsigned seed) : rng_(seed) {}

    std::string letters(std::size_t n) {
        static const char kBases[] = "ACGT";
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += kBases[rng_() % 4];
        return s;
    }

    // A coding sequence of `slices` slices of 18 that starts with ATG and ends with a stop codon,
    // with no other ATG, so that start-codon choices are predictable.
    std::string gene(int slices) {
        std::string s;
        while (s.size() < static_cast<std::size_t>(slices) * 18 - 6) {
            s += letters(1);
            if (s.size() >= 3 && s.compare(s.size() - 3, 3, "ATG") == 0) s.pop_back();
        }
        return "ATG" + s + "TAA";
    }

    // Reads of `length` letters taken every `step` letters along flank + sequence + flank.
    std::vector<std::string> tiled_reads(const std::string& sequence, std::size_t length,
                                         std::size_t step) {
        const std::string full = letters(length) + sequence + letters(length);
        std::vector<std::string> reads;
        for (std::size_t at = 0; at + length <= full.size(); at += step)
            reads.push_back(full.substr(at, length));
        return reads;
    }

  private:
    std::mt19937 rng_;
};

inline std::string fastq_of(const std::vector<std::string>& reads, const std::string& prefix) {
    std::string out;
    for (std::size_t i = 0; i < reads.size(); ++i)
        out += "@" + prefix + std::to_string(i) + " 1:N:0\n" + reads[i] + "\n+\n" +
               std::string(reads[i].size(), 'F') + "\n";
    return out;
}

}  // namespace genestitch::testing
