// Our two hot hash tables against the well-kept ones Debian has, on the workloads they serve:
// the hit-read map (a million reads, one slot per gene × header, a tenth of the reads hitting a
// second gene and some headers repeating) and the chain counts (the adjacent-marker chains of
// 3,000 deep-coverage reads of one gene, then the lookups that grading makes). Each alternative
// keeps the same texts in the same arena, so only the table differs.
#include <absl/container/flat_hash_map.h>
#include <absl/types/span.h>
#include <benchmark/benchmark.h>
#include <tsl/robin_map.h>

#include <random>
#include <string>
#include <vector>

#include "assembly/chain_counts.hpp"
#include "base/text_arena.hpp"
#include "reads/hit_reads.hpp"

namespace {

using namespace genestitch;

// Gene numbers run from 0 to 43: a read's first gene is its number modulo this, and the neighbour
// added as a second gene wraps round by the same modulus.
constexpr int kGenes = 44;

struct Read {
    std::string header;
    std::uint32_t genes[2];
    int gene_count;
};

// The reads are made on the first call and kept in a function-local static. Each benchmark fetches
// them before its timed loop, so making them is not timed, and the fixed seed gives every table
// the same reads in the same order.
const std::vector<Read>& hit_reads_workload() {
    static const std::vector<Read> reads = [] {
        std::mt19937_64 rng(3);
        std::vector<Read> out;
        for (int i = 0; i < 1'000'000; ++i) {
            // One read in a hundred repeats an earlier header, as concatenated files do.
            const int n = i > 100 && rng() % 100 == 0 ? static_cast<int>(rng() % i) : i;
            // The header and first gene depend on n alone, so a repeated n gives the same gene and
            // header key again. For n = 5000 the header's middle fields are 2101, 5000 and 35000,
            // and the gene is 5000 % 44 = 28.
            Read read{"@A00123:8:H5KJ7DSX2:1:" + std::to_string(1101 + n % 2000) + ":" +
                          std::to_string(n) + ":" + std::to_string(n * 7 % 37000) + " 1:N:0:1",
                      {static_cast<std::uint32_t>(n % kGenes), 0},
                      1};
            // The new gene goes to index 1 and the count becomes 2, which fills the array. Gene 43
            // gets gene 0 as its neighbour.
            if (rng() % 10 == 0) read.genes[read.gene_count++] = (read.genes[0] + 1) % kGenes;
            out.push_back(std::move(read));
        }
        return out;
    }();
    return reads;
}

constexpr std::string_view kSequence = "ACGT";

void BM_HitReads_Ours(benchmark::State& state) {
    const auto& reads = hit_reads_workload();
    for (auto _ : state) {
        // A fresh table in each iteration makes the timing include its growth and its destruction,
        // as in the runs with the other maps.
        HitReads hits;
        for (const Read& read : reads) {
            hits.begin_read(read.header, kSequence);
            for (int g = 0; g < read.gene_count; ++g) hits.add(read.genes[g], 4, {}, false);
        }
        benchmark::DoNotOptimize(hits.size());
    }
}

// The header is a view compared by its text, so the characters must stay in place as long as the
// map holds the key.
struct Key {
    std::uint32_t gene;
    std::string_view header;
    bool operator==(const Key&) const = default;
    template <typename H>
    friend H AbslHashValue(H h, const Key& k) {
        return H::combine(std::move(h), k.gene, k.header);
    }
};
struct StdKeyHash {
    std::size_t operator()(const Key& k) const {
        // The multiplied gene number keeps one header under two genes from hashing alike. Gene 0
        // adds nothing, leaving the plain header hash.
        return std::hash<std::string_view>{}(k.header) ^ (k.gene * 0x9E3779B97F4A7C15ULL);
    }
};

// The map holds only an index into entries, where the records lie in the order their keys first
// came. A repeated key overwrites its record in place, so the last read wins and entries doesn't
// grow.
template <typename Map>
void run_hit_reads_with(benchmark::State& state) {
    const auto& reads = hit_reads_workload();
    for (auto _ : state) {
        // Declared before the map and the entries, so it is destroyed after them: both hold views
        // into its texts.
        Arena arena(1 << 20);
        std::vector<HitRead> entries;
        Map map;
        for (const Read& read : reads) {
            const std::string_view header = arena.store(read.header);
            const std::string_view sequence = arena.store(kSequence);
            for (int g = 0; g < read.gene_count; ++g) {
                // The index is taken before the push, so it names the slot the new record is about
                // to fill. When the key exists, the value passed here is dropped and the stored
                // index is used.
                const auto [it, inserted] =
                    map.try_emplace(Key{read.genes[g], header}, std::uint32_t(entries.size()));
                const HitRead entry{read.genes[g], header, sequence, {}, 4, false};
                if (inserted)
                    entries.push_back(entry);
                else
                    entries[it->second] = entry;
            }
        }
        benchmark::DoNotOptimize(entries.size());
    }
}
void BM_HitReads_Abseil(benchmark::State& state) {
    run_hit_reads_with<absl::flat_hash_map<Key, std::uint32_t>>(state);
}
void BM_HitReads_RobinMap(benchmark::State& state) {
    run_hit_reads_with<tsl::robin_map<Key, std::uint32_t, StdKeyHash>>(state);
}
BENCHMARK(BM_HitReads_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitReads_Abseil)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitReads_RobinMap)->Unit(benchmark::kMillisecond);

// 3,000 reads of a 120-slice gene, each a run of eight adjacent markers from a random start
// (a 150-nt read over 18-nt slices); one in twenty holds a gap and so two runs.
const TokenizedReads& chain_workload() {
    static const TokenizedReads reads = [] {
        std::mt19937_64 rng(5);
        TokenizedReads out;
        for (int r = 0; r < 3000; ++r) {
            // Starts run from 1 to 113, so the last marker of a run is at most 113 + 7 = 120, the
            // end of the gene that the lookups walk.
            const auto start = static_cast<std::uint32_t>(1 + rng() % 113);
            const bool gapped = rng() % 20 == 0;
            for (std::uint32_t i = 0; i < 8; ++i)
                out.tokens.push_back({start + i, i != 0 && !(gapped && i == 4)});
            // Each end is one past the read's last token: 8, 16, 24 and so on. A read's first
            // token is therefore the end of the read before it.
            out.ends.push_back(static_cast<std::uint32_t>(out.tokens.size()));
        }
        return out;
    }();
    return reads;
}

// The grading's lookups: every pair, triple and window of eight along the gene.
template <typename Count>
long long grading_lookups(const Count& count) {
    long long total = 0;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t width : {2u, 3u, 8u})
        for (std::uint32_t first = 1; first + width - 1 <= 120; ++first) {
            // Clearing keeps the vector's capacity, so the lookups don't pay for an allocation
            // each. There are 119 pairs, 118 triples and 113 windows of eight, 350 lookups in all.
            ids.clear();
            for (std::uint32_t i = 0; i < width; ++i) ids.push_back(first + i);
            total += count(ids);
        }
    return total;
}

void BM_ChainCounts_Ours(benchmark::State& state) {
    const TokenizedReads& reads = chain_workload();
    for (auto _ : state) {
        ChainCounts counts;
        counts.build(reads, 1 << 24);
        benchmark::DoNotOptimize(grading_lookups(
            [&](const std::vector<std::uint32_t>& ids) { return counts.count(ids); }));
    }
}

struct Count {
    // The number of distinct reads holding the chain, not its occurrences; last_read starts at -1
    // so that read 0 is counted too.
    int reads = 0;
    int last_read = -1;
};
template <typename Map>
void run_chain_counts_with(benchmark::State& state) {
    const TokenizedReads& reads = chain_workload();
    for (auto _ : state) {
        std::vector<std::uint32_t> pool;
        // Every token is pushed exactly once, so this capacity is never exceeded. A reallocation
        // would leave the spans already used as keys dangling.
        pool.reserve(reads.tokens.size());  // the keys point into it
        Map map;
        std::uint32_t at = 0;
        for (std::size_t r = 0; r < reads.ends.size(); ++r) {
            while (at < reads.ends[r]) {
                // The run takes its first token whatever its flag says, so the loop moves on by at
                // least one token each time.
                std::uint32_t stop = at + 1;
                while (stop < reads.ends[r] && reads.tokens[stop].follows) ++stop;
                const std::size_t run = pool.size();
                for (std::uint32_t t = at; t < stop; ++t) pool.push_back(reads.tokens[t].id);
                // Every contiguous piece of the run is counted: 36 for a run of eight, but only 10
                // + 10 = 20 for a gapped read, as no chain crosses the gap.
                for (std::size_t s = run; s < pool.size(); ++s)
                    for (std::size_t e = s + 1; e <= pool.size(); ++e) {
                        Count& c = map[absl::Span<const std::uint32_t>(pool.data() + s, e - s)];
                        // A chain met again within the same read is not counted twice.
                        if (c.last_read != static_cast<int>(r)) {
                            c.last_read = static_cast<int>(r);
                            ++c.reads;
                        }
                    }
                at = stop;
            }
        }
        benchmark::DoNotOptimize(grading_lookups([&](const std::vector<std::uint32_t>& ids) {
            // This key views the caller's ids only during the lookup. Using find rather than the
            // index operator keeps absent chains from being inserted.
            const auto it = map.find(absl::Span<const std::uint32_t>(ids));
            return it == map.end() ? 0 : it->second.reads;
        }));
    }
}
struct SpanHash {
    std::size_t operator()(absl::Span<const std::uint32_t> ids) const {
        std::uint64_t h = 0;
        for (const std::uint32_t id : ids) {
            // Multiplying after each id makes the order count, and the added 1 keeps a leading id
            // of 0 from leaving the hash at 0. The shift below brings high bits down, since a
            // product carries changes only upwards.
            h = (h ^ (id + 1)) * 0x9E3779B97F4A7C15ULL;
            h ^= h >> 29;
        }
        return h;
    }
};
void BM_ChainCounts_Abseil(benchmark::State& state) {
    run_chain_counts_with<absl::flat_hash_map<absl::Span<const std::uint32_t>, Count>>(state);
}
void BM_ChainCounts_RobinMap(benchmark::State& state) {
    run_chain_counts_with<tsl::robin_map<absl::Span<const std::uint32_t>, Count, SpanHash>>(state);
}
BENCHMARK(BM_ChainCounts_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainCounts_Abseil)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainCounts_RobinMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
