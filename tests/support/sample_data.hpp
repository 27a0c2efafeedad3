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

// A fixed coding sequence of 90 letters: five slices of 18, or 21, 21, 21 and 27.
inline const std::string kNinetyLetterGene =
    "ATGGCTAGCTTACGGATCCGTAGCTAGGCTTACGATCGGATCCTAGCTAGGCATCGATCGGATTACGCTAGCTAGGCTAGCTAACGTTAA";

// One FASTQ record; `quality` is the quality letter, `end` the line end.
inline std::string fastq_record(const std::string& header, const std::string& read,
                                char quality = 'I', const std::string& end = "\n") {
    return header + end + read + end + "+" + end + std::string(read.size(), quality) + end;
}

inline std::string fastq_of(const std::vector<std::string>& reads, const std::string& prefix) {
    std::string out;
    for (std::size_t i = 0; i < reads.size(); ++i)
        out += "@" + prefix + std::to_string(i) + " 1:N:0\n" + reads[i] + "\n+\n" +
               std::string(reads[i].size(), 'F') + "\n";
    return out;
}

}  // namespace genestitch::testing
