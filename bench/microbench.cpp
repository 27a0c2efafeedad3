// Per-step costs on one synthetic clean-data file: matching its reads against the slices, and
// grading every gene from the linked reads that matching left; and the verdict on one allele at a
// deep place.
#include <benchmark/benchmark.h>

#include <map>
#include <random>

#include "assembly/reference_assembly.hpp"
#include "reads/clean_data_reader.hpp"
#include "sample/allele_verdict.hpp"
#include "sample/error_chance.hpp"

namespace {

using namespace genestitch;

struct FileSet {
    ReferenceGenes genes;
    std::vector<std::string> reads;
};

// Sets are cached by percentage, and a std::map never moves its elements, so a returned reference
// stays valid when another set is added. The genes are drawn before the percentage is first used,
// so all sets share the same genes.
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
            // Genes have at least 1000 letters, so the subtraction can't wrap, and the start is at
            // most size - 151, which leaves a full 150 letters.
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

// Only the grading is timed: matching and sorting the hits by gene happen once beforehand.
void BM_GradeFile(benchmark::State& state) {
    const FileSet& set = file_set(static_cast<int>(state.range(0)));
    const SliceTable table = cut_slices(set.genes, 18);
    HitCollector collector(table);
    HitReads hits;
    for (std::size_t i = 0; i < set.reads.size(); ++i)
        collector.search_read("@r" + std::to_string(i), set.reads[i], hits);
    // One list of views per gene, in the table's order. They are not copies, so hits must outlive
    // them.
    std::vector<std::vector<std::string_view>> linked(table.genes.size());
    for (std::size_t e = 0; e < hits.size(); ++e)
        if (hits[e].linked) linked[hits[e].gene].push_back(hits[e].marked);
    for (auto _ : state) {
        int assembled = 0;
        for (std::size_t g = 0; g < table.genes.size(); ++g) {
            const int n = static_cast<int>(table.genes[g].slices.size());
            const ChainSupport support = slice_chain_support(table.genes[g], linked[g]);
            // The 18 and 150 must agree with the slice length cut above and the read length in
            // file_set. The empty callback discards the coverage levels, and the sum gives the
            // compiler a result it can't drop.
            assembled += grade_coverage(support, n, 18, 150, [](CoverageLevel) {}).assembled(n);
        }
        benchmark::DoNotOptimize(assembled);
    }
}
BENCHMARK(BM_GradeFile)->Arg(3)->Arg(60)->Unit(benchmark::kMillisecond);

// A place at 3,000-fold, its reads' qualities spread over Q20-Q40 as one histogram bin each.
std::vector<ChanceGroup> deep_place(const ChangeParts& parts) {
    std::vector<QualityCount> histogram;
    for (std::uint8_t q = 20; q <= 40; ++q)
        histogram.push_back({q, q == 40 ? 3000u - 20 * 143 : 143});
    return error_chance_groups(parts, histogram);
}

AlleleEvidence evidence_of(std::span<const ChanceGroup> place, std::uint32_t reads) {
    return {{reads - reads / 2, reads / 2}, {(3000 - reads) / 2, (3000 - reads) / 2}, place, 9'000};
}

// One allele of N reads of the 3,000: 1-15 what errors give, 30 a 1 % allele, 300 and 1,500 the
// 10 % and 50 % ones.
void BM_AlleleVerdict(benchmark::State& state) {
    const std::vector<ChanceGroup> place = deep_place({1, 0, 1});
    const AlleleEvidence evidence = evidence_of(place, static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(verdict_of(evidence));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlleleVerdict)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->Arg(300)->Arg(1500);

// Where the tail has to be worked out in full, far from both ends: an indel in a long run
// (chance 2 % a read, 60 expected) carried by N reads.
void BM_AlleleVerdictInALongRun(benchmark::State& state) {
    const std::vector<ChanceGroup> place = deep_place({0, 1, 20});
    const AlleleEvidence evidence = evidence_of(place, static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(verdict_of(evidence));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlleleVerdictInALongRun)->Arg(60)->Arg(150)->Arg(300);

// The worst the count meets: 3,000 reads each of a chance of its own (1-3 %, 60 expected), so that
// nothing merges, and N of them to reach, where the tail is neither negligible nor near one.
void BM_AlleleVerdictReadByRead(benchmark::State& state) {
    std::vector<ChanceGroup> place;
    for (std::uint32_t r = 0; r < 3'000; ++r) place.push_back({0.01 + 0.02 * r / 3'000, 1});
    const AlleleEvidence evidence = evidence_of(place, static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(verdict_of(evidence));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlleleVerdictReadByRead)->Arg(60)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

// A 3-kb gene at 3,000-fold: its 9,000 substitutions, what 0.5 % errors give each (about five
// reads), one in a hundred a real allele of 1-50 %.
void BM_GeneAlleleVerdicts(benchmark::State& state) {
    const std::vector<ChanceGroup> place = deep_place({1, 0, 1});
    std::mt19937_64 rng(9);
    std::vector<AlleleEvidence> alleles;
    for (int a = 0; a < 9'000; ++a) {
        std::uint32_t reads = 0;
        for (int r = 0; r < 3'000; ++r) reads += rng() % 600 == 0;
        if (a % 100 == 0) reads = 30 + static_cast<std::uint32_t>(rng() % 1'470);
        alleles.push_back(evidence_of(place, reads));
    }
    for (auto _ : state) {
        int real = 0;
        for (const AlleleEvidence& allele : alleles) real += verdict_of(allele).real;
        benchmark::DoNotOptimize(real);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(alleles.size()));
}
BENCHMARK(BM_GeneAlleleVerdicts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
