// Writes a seeded deep-coverage set into a folder: genes.fa (the given genes) and reads.fq: 150-nt
// reads drawn at a chosen depth from each gene with 150 random letters on either side, with
// sequencing errors (substitutions at a given rate per base, and rare one-letter insertions and
// deletions), shuffled among random background reads. A gene read is drawn from the minus strand
// (reverse-complemented) with probability MINUS_STRAND, as sequencers deliver them; the coin is
// thrown for every read once the argument is given, so sets that differ only in it hold the same
// reads, turned. Every fifth gene has a planted mutant from which a gene read is drawn with
// probability MUTANT_FRACTION: one substitution in its middle, or with KINDS "mixed" in turn a
// substitution, an in-frame insertion, a deletion, a changed start and a changed end, or with
// KINDS "frameshift" in turn a 1-nt deletion and a 2-nt insertion in its middle. The
// mutants go to mutants.fa, their places to planted.tsv with the reads drawn from the mutant and
// from the gene that span the place with a slice's length on either side: the share the sample
// really holds, which the planted fraction only approaches.
//
//   generate_deep_set FOLDER GENES.fa DEPTH BACKGROUND_READS [SUBSTITUTION_RATE] [INDEL_RATE]
//                     [MINUS_STRAND] [MUTANT_FRACTION] [KINDS]
//
// The rates default to 0.005 and 0.0001 per base, the last two to 0.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Gene {
    std::string header;
    std::string sequence;
};

std::vector<Gene> read_genes(const std::string& path) {
    std::vector<Gene> genes;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '>')
            genes.push_back({line, {}});
        else if (!genes.empty())
            genes.back().sequence += line;
    }
    return genes;
}

constexpr std::size_t kReadLength = 150;
constexpr char kBases[] = "ACGT";

class Sequencer {
  public:
    Sequencer(double substitution, double indel) : substitution_(substitution), indel_(indel) {}

    std::string random_letters(std::size_t n) {
        std::string s(n, 'A');
        for (char& c : s) c = kBases[rng_() % 4];
        return s;
    }

    // One read of `source` from `start`, with errors; near the end it may come out shorter.
    std::string read(const std::string& source, std::size_t start) {
        std::string out;
        out.reserve(kReadLength + 2);
        for (std::size_t at = start; out.size() < kReadLength && at < source.size(); ++at) {
            const double roll = uniform_(rng_);
            if (roll < indel_) continue;                       // deletion
            if (roll < 2 * indel_) out += kBases[rng_() % 4];  // insertion
            char c = source[at];
            if (uniform_(rng_) < substitution_)
                c = kBases[(std::string_view(kBases).find(c) + 1 + rng_() % 3) % 4];
            out += c;
        }
        return out;
    }

    std::mt19937_64& rng() { return rng_; }

  private:
    std::mt19937_64 rng_{20261216};
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
    double substitution_, indel_;
};

struct Planted {
    std::string mutant;
    const char* kind;
    std::size_t first, last;  // the CDS bases changed, 1-based
};

// One planted change of a CDS, of kind 0 (a substitution in the middle, as every set had),
// 1 an in-frame insertion, 2 an in-frame deletion, 3 a changed second codon (a changed start),
// 4 a changed last sense codon (a changed end), 5 one base deleted and 6 two bases inserted
// (frameshifts).
Planted plant(const std::string& cds, std::size_t kind) {
    std::string mutant = cds;
    const std::size_t middle = cds.size() / 2;
    auto other = [](char base) { return base == 'A' ? 'C' : 'A'; };
    switch (kind) {
        case 1:
            mutant.insert(middle, "GCA");
            return {mutant, "insertion", middle, middle + 1};
        case 2:
            mutant.erase(middle, 3);
            return {mutant, "deletion", middle + 1, middle + 3};
        case 3:
            for (std::size_t i = 3; i < 6; ++i) mutant[i] = other(mutant[i]);
            return {mutant, "start", 4, 6};
        case 4: {
            const std::size_t codon = cds.size() - 6;
            for (std::size_t i = codon; i < codon + 3; ++i) mutant[i] = other(mutant[i]);
            return {mutant, "end", codon + 1, codon + 3};
        }
        case 5:
            mutant.erase(middle, 1);
            return {mutant, "frameshift deletion", middle + 1, middle + 1};
        case 6:
            mutant.insert(middle, "GA");
            return {mutant, "frameshift insertion", middle, middle + 1};
        default:
            mutant[middle] = other(mutant[middle]);
            return {mutant, "substitution", middle + 1, middle + 1};
    }
}

std::string reverse_complement(const std::string& read) {
    std::string out(read.rbegin(), read.rend());
    for (char& c : out) c = c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'C' ? 'G' : c == 'G' ? 'C' : c;
    return out;
}

void write_record(std::ofstream& out, long number, const std::string& read) {
    out << "@deep" << number << " 1:N:0:1\n"
        << read << "\n+\n"
        << std::string(read.size(), 'F') << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: generate_deep_set FOLDER GENES.fa DEPTH BACKGROUND_READS "
                     "[SUBSTITUTION_RATE] [INDEL_RATE] [MINUS_STRAND] [MUTANT_FRACTION] [KINDS]\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<Gene> genes = read_genes(argv[2]);
    if (genes.empty()) {
        std::cerr << "no gene in " << argv[2] << '\n';
        return 1;
    }
    const double depth = std::stod(argv[3]);
    const long background = std::stol(argv[4]);
    Sequencer sequencer(argc > 5 ? std::stod(argv[5]) : 0.005,
                        argc > 6 ? std::stod(argv[6]) : 0.0001);
    const double minus_strand = argc > 7 ? std::stod(argv[7]) : 0.0;
    const double mutant_fraction = argc > 8 ? std::stod(argv[8]) : 0.0;
    const std::string kinds = argc > 9 ? argv[9] : "";
    const bool mixed = kinds == "mixed", frameshifts = kinds == "frameshift";
    // Sets made without the strand argument stay as they were: no coins are thrown for them.
    const bool coins = argc > 7;

    std::ofstream fasta(folder + "/genes.fa");
    std::ofstream planted(folder + "/mutants.fa");
    struct Place {
        std::string gene;
        Planted change;
        long from_mutant = 0, from_gene = 0;
    };
    std::vector<Place> places(genes.size());
    std::vector<std::string> sources, mutant_sources;
    std::vector<long> remaining;
    long gene_reads = 0;
    for (const Gene& g : genes) {
        fasta << g.header << '\n' << g.sequence << '\n';
        sources.push_back(sequencer.random_letters(kReadLength) + g.sequence +
                          sequencer.random_letters(kReadLength));
        std::string mutant;
        if (sources.size() % 5 == 0 && mutant_fraction > 0) {
            const std::size_t turn = sources.size() / 5 - 1;
            const Planted change = plant(g.sequence, mixed         ? turn % 5
                                                     : frameshifts ? 5 + turn % 2
                                                                   : 0);
            mutant = change.mutant;
            planted << g.header << "_mutant\n" << mutant << '\n';
            places[sources.size() - 1] = {g.header.substr(1, g.header.find_first_of(" \t") - 1),
                                          change};
            mutant = sources.back().substr(0, kReadLength) + mutant +
                     sources.back().substr(kReadLength + g.sequence.size());
        }
        mutant_sources.push_back(mutant);
        remaining.push_back(static_cast<long>(static_cast<double>(g.sequence.size()) * depth /
                                              static_cast<double>(kReadLength)));
        gene_reads += remaining.back();
    }
    std::ofstream fastq(folder + "/reads.fq");
    const long total = gene_reads + background;
    long background_left = background;
    auto& rng = sequencer.rng();
    for (long n = 0; n < total; ++n) {
        const long left = total - n;
        if (static_cast<long>(rng() % static_cast<unsigned long>(left)) < background_left) {
            --background_left;
            write_record(fastq, n, sequencer.random_letters(kReadLength));
            continue;
        }
        // A gene with reads still to draw, in proportion to how many it has left.
        long pick = static_cast<long>(rng() % static_cast<unsigned long>(left - background_left));
        std::size_t g = 0;
        while (pick >= remaining[g]) pick -= remaining[g++];
        --remaining[g];
        std::uniform_real_distribution<double> coin(0, 1);
        const bool minus = coins && coin(rng) < minus_strand;
        const bool from_mutant = coins && coin(rng) < mutant_fraction;
        const std::string& source =
            from_mutant && !mutant_sources[g].empty() ? mutant_sources[g] : sources[g];
        const std::size_t start = rng() % (source.size() - kReadLength + 1);
        const std::string read = sequencer.read(source, start);
        if (!places[g].gene.empty()) {
            // The place in the source, with a slice's length beside it, clipped to the CDS.
            constexpr std::size_t kFlank = 18;
            const Planted& change = places[g].change;
            const std::size_t cds_end = kReadLength + genes[g].sequence.size();
            const std::size_t from = std::max(kReadLength, kReadLength + change.first - 1 - kFlank);
            const std::size_t to = std::min(cds_end, kReadLength + change.last + kFlank);
            if (start <= from && start + kReadLength >= to)
                ++(&source == &sources[g] ? places[g].from_gene : places[g].from_mutant);
        }
        write_record(fastq, n, minus ? reverse_complement(read) : read);
    }
    // gene, kind, first and last CDS base (1-based), reads from the mutant and from the gene
    std::ofstream planted_places(folder + "/planted.tsv");
    for (const Place& p : places)
        if (!p.gene.empty())
            planted_places << p.gene << '\t' << p.change.kind << '\t' << p.change.first << '\t'
                           << p.change.last << '\t' << p.from_mutant << '\t' << p.from_gene << '\n';
    std::cout << "wrote " << total << " reads (" << gene_reads << " from " << genes.size()
              << " genes at " << depth << "-fold) to " << folder << '\n';
    return 0;
}
