// Per-step costs on one synthetic clean-data file: matching its reads against the slices, and
// grading every gene from the linked reads that matching left.
#include <benchmark/benchmark.h>

#include <map>
#include <random>

#include "assembly/reference_assembly.hpp"
#include "reads/clean_data_reader.hpp"

namespace {

using namespace genestitch;

struct FileSet {
    ReferenceGenes genes;
    std::vector<std::string> reads;
};

const FileSet& file_set(int gene_percent) {
    static std::map<int, FileSet> sets;
    auto [it, inserted] = sets.try_emplace(gene_percent);
    if (!inserted) return it->second;
    std::mt19937_64 rng(7);
    const char bases[] = "ACGT";
    auto letters = [&](std::size_t n) {
        std::string s(n, 'A');
        for (auto& c : s) c = bases[rng() & 3];
        return s;
    };
    FileSet& set = it->second;
    for (int g = 0; g < 30; ++g)
        set.genes.push_back({"gene" + std::to_string(g + 1), letters(1000 + rng() % 2000)});
    for (int i = 0; i < 200'000; ++i) {
        if (static_cast<int>(rng() % 100) < gene_percent) {
            const std::string& g = set.genes[rng() % 30].sequence;
            set.reads.push_back(g.substr(rng() % (g.size() - 150), 150));
        } else {
            set.reads.push_back(letters(150));
        }
    }
    return set;
}

void match_reads(benchmark::State& state, const ReferenceGenes& genes,
                 const std::vector<std::string>& reads) {
    const SliceTable table = cut_slices(genes, 18);
    HitCollector collector(table);
    for (auto _ : state) {
        HitReads hits;
        for (const std::string& read : reads) collector.search_read("@r", read, hits);
        benchmark::DoNotOptimize(hits.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(reads.size()));
}

void BM_MatchFile(benchmark::State& state) {
    const FileSet& set = file_set(static_cast<int>(state.range(0)));
    match_reads(state, set.genes, set.reads);
}
BENCHMARK(BM_MatchFile)->Arg(3)->Arg(60)->Unit(benchmark::kMillisecond);

// The same reads (3 % from the genes) against the genes with N random 1-kb coding sequences
// beside them: what a panel adds to matching alone, without the file's reading.
void BM_MatchPanel(benchmark::State& state) {
    const FileSet& set = file_set(3);
    ReferenceGenes genes = set.genes;
    std::mt19937_64 rng(5000);
    const char bases[] = "ACGT";
    for (std::int64_t n = 0; n < state.range(0); ++n) {
        std::string cds = "ATG";
        while (cds.size() < 999) {
            std::string codon(3, 'A');
            for (char& c : codon) c = bases[rng() & 3];
            if (codon != "TAA" && codon != "TAG" && codon != "TGA") cds += codon;
        }
        genes.push_back({"random_cds_" + std::to_string(n), cds + "TAA"});
    }
    match_reads(state, genes, set.reads);
}
BENCHMARK(BM_MatchPanel)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_GradeFile(benchmark::State& state) {
    const FileSet& set = file_set(static_cast<int>(state.range(0)));
    const SliceTable table = cut_slices(set.genes, 18);
    HitCollector collector(table);
    HitReads hits;
    for (std::size_t i = 0; i < set.reads.size(); ++i)
        collector.search_read("@r" + std::to_string(i), set.reads[i], hits);
    std::vector<std::vector<std::string_view>> linked(table.genes.size());
    for (std::size_t e = 0; e < hits.size(); ++e)
        if (hits[e].linked) linked[hits[e].gene].push_back(hits[e].marked);
    for (auto _ : state) {
        int assembled = 0;
        for (std::size_t g = 0; g < table.genes.size(); ++g) {
            const int n = static_cast<int>(table.genes[g].slices.size());
            const ChainSupport support = slice_chain_support(table.genes[g], linked[g]);
            assembled += grade_coverage(support, n, 18, 150, [](CoverageLevel) {}).assembled(n);
        }
        benchmark::DoNotOptimize(assembled);
    }
}
BENCHMARK(BM_GradeFile)->Arg(3)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
