// Places reads on genes with each alignment library the program could use and compares the
// placements with minimap2's: per library the share of reads minimap2 maps with MAPQ >= 20 that
// get the same gene start and the same CIGAR (soft clips aside), and alignments per second.
//
//   aligner_bench GENES.fa READS.fq[.gz] MINIMAP2.sam [SECONDS] [--disagreements N]
//
// The seeds are found here as the program finds them: the genes cut into 18-nt slices at 0, 18,
// 36, ..., every offset of the read and of its reverse complement looked up. A read goes to the
// gene and strand whose seeds cover most read bases. SECONDS (default 1) is how long each
// library at least aligns the set over again for its rate. --disagreements prints the first N
// reads where a library and minimap2 differ.
//
// Every library gets the same scoring, minimap2's sr preset (-A2 -B8 -O12,24 -E2,1, end bonus
// 10), as far as it can take it: parasail and SSW have one gap cost (12 + 2k), edlib counts edits,
// and WFA2 aligns the whole read (clipped only where it runs off the gene) with the per-base
// penalties that scoring comes to; the ends of WFA2's and edlib's alignments are then clipped
// where the end bonus says so.
#include <edlib.h>
#include <parasail.h>
#include <ssw.h>
#include <zlib.h>

#include <algorithm>
#include <bindings/cpp/WFAligner.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "sample/read_alignment.hpp"

using namespace genestitch;

namespace {

constexpr std::uint32_t kSlice = 18;

struct Gene {
    std::string name, sequence;
};

std::vector<Gene> read_fasta(const std::string& path) {
    std::vector<Gene> genes;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '>') {
            genes.push_back({line.substr(1, line.find_first_of(" \t") - 1), {}});
        } else if (!genes.empty()) {
            for (char c : line) genes.back().sequence += static_cast<char>(std::toupper(c));
        }
    }
    return genes;
}

struct Read {
    std::string name, sequence;
};

std::string plain_name(std::string name) {
    name = name.substr(0, name.find_first_of(" \t"));
    if (name.size() > 2 && name[name.size() - 2] == '/') name.resize(name.size() - 2);
    return name;
}

std::vector<Read> read_fastq(const std::string& path) {
    std::vector<Read> reads;
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) return reads;
    std::vector<char> buffer(1 << 16);
    std::string lines[4];
    for (;;) {
        int i = 0;
        for (; i < 4; ++i) {
            if (!gzgets(in, buffer.data(), static_cast<int>(buffer.size()))) break;
            lines[i] = buffer.data();
            while (!lines[i].empty() && (lines[i].back() == '\n' || lines[i].back() == '\r'))
                lines[i].pop_back();
        }
        if (i < 4) break;
        for (char& c : lines[1]) c = static_cast<char>(std::toupper(c));
        reads.push_back({plain_name(lines[0].substr(1)), lines[1]});
    }
    gzclose(in);
    return reads;
}

std::string reverse_complement(const std::string& s) {
    std::string r(s.rbegin(), s.rend());
    for (char& c : r) {
        switch (c) {
            case 'A':
                c = 'T';
                break;
            case 'C':
                c = 'G';
                break;
            case 'G':
                c = 'C';
                break;
            case 'T':
                c = 'A';
                break;
            default:
                c = 'N';
        }
    }
    return r;
}

// ---- Seeds, as the program finds them.

struct SliceIndex {
    std::unordered_map<std::string_view, std::pair<std::uint32_t, std::uint32_t>> slices;
    explicit SliceIndex(const std::vector<Gene>& genes) {
        for (std::uint32_t g = 0; g < genes.size(); ++g) {
            const std::string& s = genes[g].sequence;
            for (std::uint32_t o = 0; o + kSlice <= s.size(); o += kSlice)
                slices.emplace(std::string_view(s).substr(o, kSlice), std::make_pair(g, o));
        }
    }
};

struct SeededRead {
    std::size_t read = 0;
    std::uint32_t gene = 0;
    bool reverse = false;
    std::string sequence;  // on the gene's strand
    std::vector<Seed> seeds;
};

// The seeds of one strand by gene, runs on one diagonal merged into one seed.
void seeds_of(const SliceIndex& index, const std::string& read,
              std::unordered_map<std::uint32_t, std::vector<Seed>>& by_gene) {
    for (std::uint32_t o = 0; o + kSlice <= read.size(); ++o) {
        auto it = index.slices.find(std::string_view(read).substr(o, kSlice));
        if (it == index.slices.end()) continue;
        auto [gene, offset] = it->second;
        auto& seeds = by_gene[gene];
        if (!seeds.empty()) {
            Seed& last = seeds.back();
            if (last.gene_offset - last.read_offset == offset - o &&
                o <= last.read_offset + last.length) {
                last.length = o + kSlice - last.read_offset;
                continue;
            }
        }
        seeds.push_back({o, offset, kSlice});
    }
}

std::vector<SeededRead> seed_reads(const std::vector<Gene>& genes, const std::vector<Read>& reads) {
    SliceIndex index(genes);
    std::vector<SeededRead> seeded;
    for (std::size_t r = 0; r < reads.size(); ++r) {
        SeededRead best;
        std::uint32_t best_cover = 0;
        for (bool reverse : {false, true}) {
            std::string sequence =
                reverse ? reverse_complement(reads[r].sequence) : reads[r].sequence;
            std::unordered_map<std::uint32_t, std::vector<Seed>> by_gene;
            seeds_of(index, sequence, by_gene);
            for (auto& [gene, seeds] : by_gene) {
                std::uint32_t cover = 0;
                for (const Seed& s : seeds) cover += s.length;
                if (cover > best_cover) {
                    best_cover = cover;
                    best = {r, gene, reverse, sequence, seeds};
                }
            }
        }
        if (best_cover > 0) seeded.push_back(std::move(best));
    }
    return seeded;
}

// ---- What minimap2 says.

struct Mapped {
    bool usable = false;  // mapped, primary, MAPQ >= 20
    std::string gene;
    std::uint32_t start = 0;
    bool reverse = false;
    std::string cigar;
};

std::unordered_map<std::string, Mapped> read_sam(const std::string& path) {
    std::unordered_map<std::string, Mapped> mapped;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '@') continue;
        std::istringstream fields(line);
        std::string name, flag_text, gene, pos, mapq, cigar;
        fields >> name >> flag_text >> gene >> pos >> mapq >> cigar;
        const int flag = std::stoi(flag_text);
        if (flag & 0x900) continue;
        Mapped m;
        m.usable = !(flag & 4) && std::stoi(mapq) >= 20;
        m.gene = gene;
        m.start = static_cast<std::uint32_t>(std::stoul(pos) - 1);
        m.reverse = flag & 16;
        m.cigar = cigar;
        mapped[plain_name(name)] = m;
    }
    return mapped;
}

// The CIGAR without its clips, =/X written as M and neighbouring runs of one op merged.
std::string unclipped(const std::string& cigar) {
    std::string out;
    char last = 0;
    std::uint32_t run = 0;
    std::size_t i = 0;
    while (i < cigar.size()) {
        std::size_t j = i;
        while (j < cigar.size() && std::isdigit(static_cast<unsigned char>(cigar[j]))) ++j;
        std::uint32_t n = static_cast<std::uint32_t>(std::stoul(cigar.substr(i, j - i)));
        char op = cigar[j];
        i = j + 1;
        if (op == 'S' || op == 'H') continue;
        if (op == '=' || op == 'X') op = 'M';
        if (op == last) {
            run += n;
        } else {
            if (last) out += std::to_string(run) + last;
            last = op;
            run = n;
        }
    }
    if (last) out += std::to_string(run) + last;
    return out;
}

std::string cigar_text(const std::vector<CigarUnit>& cigar) {
    static const char kOps[] = "MIDNSHP=X";
    std::string out;
    for (CigarUnit u : cigar) out += std::to_string(length_of(u)) + kOps[u & 0xF];
    return out;
}

// ---- The libraries, each given the gene window the seeds reach and the read.

// The gene bases an alignment may cover: the seeds' diagonals widened by the longest gap looked
// for, as ReadAligner takes them.
struct Window {
    std::uint32_t begin, end;
};
Window window_of(const std::string& gene, const SeededRead& r) {
    std::int64_t low = INT64_MAX, high = INT64_MIN;
    for (const Seed& s : r.seeds) {
        std::int64_t diagonal = std::int64_t(s.gene_offset) - s.read_offset;
        low = std::min(low, diagonal);
        high = std::max(high, diagonal);
    }
    const std::int64_t pad = kWindowMargin;
    return {static_cast<std::uint32_t>(std::max<std::int64_t>(0, low - pad)),
            static_cast<std::uint32_t>(std::min<std::int64_t>(
                std::int64_t(gene.size()), high + std::int64_t(r.sequence.size()) + pad))};
}

// Ops of a CIGAR one base at a time ('M', 'I', 'D'), and back.
std::vector<CigarUnit> from_ops(const std::string& ops) {
    std::vector<CigarUnit> cigar;
    for (char c : ops) {
        CigarOp op = c == 'I' ? CigarOp::insertion : c == 'D' ? CigarOp::deletion : CigarOp::match;
        if (!cigar.empty() && op_of(cigar.back()) == op)
            cigar.back() += 1 << 4;
        else
            cigar.push_back(cigar_unit(op, 1));
    }
    return cigar;
}

// Clips one end of an alignment (base ops from gene offset `start`, `lead` read bases clipped
// before it, `trail` after) back to where what it scores falls short of the end bonus, as
// minimap2's extension decides: the scores doubled and the bonus doubled less one, so that a tie
// clips, the longest of equal clips taken.
void clip_weak_end(const std::string& gene, const std::string& read, std::string& ops,
                   std::uint32_t& start, std::size_t read_begin, std::size_t& clipped, bool left) {
    if (clipped != 0) return;  // that end ran off the gene: no bonus to lose
    const std::size_t n = ops.size();
    // Read and gene offsets of each op, walking from the alignment's start.
    std::vector<std::size_t> read_at(n);
    std::vector<std::uint32_t> gene_at(n);
    std::size_t r = read_begin;
    std::uint32_t g = start;
    for (std::size_t k = 0; k < n; ++k) {
        read_at[k] = r, gene_at[k] = g;
        r += ops[k] != 'D';
        g += ops[k] != 'I';
    }
    auto base_score = [&](std::size_t k) -> std::int64_t {
        const char a = read[read_at[k]], b = gene[gene_at[k]];
        if (a == 'N') return -2;
        return a == b ? 4 : -16;
    };
    std::int64_t score = 0, lowest = 0;
    std::size_t cut = 0;  // ops taken from that end
    std::size_t gap = 0;
    char gap_op = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = left ? i : n - 1 - i;
        const char op = ops[k];
        if (op == 'M') {
            gap = 0, gap_op = 0;
            score += base_score(k);
        } else {
            if (op != gap_op) gap = 0;
            gap_op = op;
            const auto cost = [](std::size_t len) -> std::int64_t {
                return len == 0 ? 0
                                : 2 * std::min<std::int64_t>(12 + 2 * std::int64_t(len),
                                                             24 + std::int64_t(len));
            };
            score -= cost(gap + 1) - cost(gap);
            ++gap;
        }
        const bool next_is_match = i + 1 < n && ops[left ? i + 1 : n - 2 - i] == 'M';
        if (next_is_match && score <= lowest && -score >= 19) {
            lowest = score;
            cut = i + 1;
        }
    }
    if (cut == 0) return;
    std::size_t read_cut = 0, gene_cut = 0;
    for (std::size_t i = 0; i < cut; ++i) {
        const char op = ops[left ? i : n - 1 - i];
        read_cut += op != 'D';
        gene_cut += op != 'I';
    }
    if (left) {
        ops.erase(0, cut);
        start += std::uint32_t(gene_cut);
    } else {
        ops.resize(n - cut);
    }
    clipped = read_cut;
}

// An alignment of the whole read (runs of 'M'/'I'/'D' from gene offset `start`) turned into a
// placement: leading and trailing insertions clipped, then each end clipped back where what it
// scores falls short of the end bonus, as minimap2's extension decides (a tie clips).
void finish_global(const std::string& gene, const std::string& read, std::string ops,
                   std::uint32_t start, ReadPlacement& p) {
    std::size_t lead = 0, trail = 0;
    // Deletions at an end are no part of an alignment; insertions there are clipped bases.
    while (!ops.empty() && (ops.front() == 'D' || ops.front() == 'I')) {
        if (ops.front() == 'D')
            ++start;
        else
            ++lead;
        ops.erase(ops.begin());
    }
    while (!ops.empty() && (ops.back() == 'D' || ops.back() == 'I')) {
        if (ops.back() == 'I') ++trail;
        ops.pop_back();
    }
    clip_weak_end(gene, read, ops, start, lead, lead, true);
    clip_weak_end(gene, read, ops, start, lead, trail, false);
    p.cigar.clear();
    if (lead) p.cigar.push_back(cigar_unit(CigarOp::soft_clip, static_cast<std::uint32_t>(lead)));
    for (CigarUnit u : from_ops(ops)) p.cigar.push_back(u);
    if (trail) p.cigar.push_back(cigar_unit(CigarOp::soft_clip, static_cast<std::uint32_t>(trail)));
    p.gene_start = start;
    left_align_gaps(gene, read, p);
}

class Parasail {
  public:
    Parasail() : matrix_(parasail_matrix_create("ACGTN$#", 4, -16)) {
        // N costs as minimap2's --score-N; $ stands for each read end, # for each end of the
        // gene window: a read end aligned earns the (doubled, less one) end bonus.
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                int v = i == j ? 4 : -16;
                if (i == 4 || j == 4) v = -2;
                if (i == 5 || j == 5)
                    v = 19;
                else if (i == 6 || j == 6)
                    v = -200;
                parasail_matrix_set_value(matrix_, i, j, v);
            }
    }
    ~Parasail() { parasail_matrix_free(matrix_); }
    void align(const std::string& gene, const SeededRead& r, ReadPlacement& p) {
        const Window w = window_of(gene, r);
        query_ = "$" + r.sequence + "$";
        target_ = "#" + gene.substr(w.begin, w.end - w.begin) + "#";
        parasail_result_t* result = parasail_sw_trace_striped_16(
            query_.data(), int(query_.size()), target_.data(), int(target_.size()), 28, 4, matrix_);
        parasail_cigar_t* cigar =
            parasail_result_get_cigar(result, query_.data(), int(query_.size()), target_.data(),
                                      int(target_.size()), matrix_);
        // Parasail's I consumes the query (the read), its D the target.
        std::string ops;
        for (int i = 0; i < cigar->len; ++i) {
            char op = parasail_cigar_decode_op(cigar->seq[i]);
            if (op == '=' || op == 'X') op = 'M';
            ops.append(parasail_cigar_decode_len(cigar->seq[i]), op);
        }
        from_local(gene, r.sequence, w, cigar->beg_query, cigar->beg_ref, ops, p);
        parasail_cigar_free(cigar);
        parasail_result_free(result);
    }

    // A local alignment of "$read$" against "#window#" as a placement: the sentinels' columns
    // dropped, the read bases outside it clipped.
    static void from_local(const std::string& gene, const std::string& read, Window w,
                           int query_begin, int target_begin, std::string ops, ReadPlacement& p) {
        p.cigar.clear();
        if (ops.empty()) return;  // nothing aligned
        std::size_t q = std::size_t(query_begin), t = std::size_t(target_begin);
        // Parasail's traceback runs on along the matrix's edge: gaps ahead of the first pair.
        while (!ops.empty() && ops.front() != 'M') {
            (ops.front() == 'I' ? q : t) += 1;
            ops.erase(ops.begin());
        }
        if (q == 0) {  // the leading $ took a column
            ops.erase(ops.begin());
            q = 1, ++t;
        }
        std::size_t read_used = 0;
        for (char op : ops) read_used += op != 'D';
        if (q + read_used == read.size() + 2) {  // the trailing $ too
            ops.pop_back();
            --read_used;
        }
        const std::size_t lead = q - 1, trail = read.size() - lead - read_used;
        p.cigar.clear();
        if (lead) p.cigar.push_back(cigar_unit(CigarOp::soft_clip, std::uint32_t(lead)));
        for (CigarUnit u : from_ops(ops)) p.cigar.push_back(u);
        if (trail) p.cigar.push_back(cigar_unit(CigarOp::soft_clip, std::uint32_t(trail)));
        p.gene_start = std::uint32_t(w.begin + t - 1);
        left_align_gaps(gene, read, p);
    }

  private:
    parasail_matrix_t* matrix_;
    std::string query_, target_;
};

class Ssw {
  public:
    Ssw() {
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                int v = i == j ? 4 : -16;
                if (i == 4 || j == 4) v = -2;
                if (i == 5 || j == 5)
                    v = 19;
                else if (i == 6 || j == 6)
                    v = -100;
                matrix_[i * 7 + j] = static_cast<std::int8_t>(v);
            }
        for (auto& c : code_) c = 4;
        code_['A'] = 0, code_['C'] = 1, code_['G'] = 2, code_['T'] = 3, code_['$'] = 5,
        code_['#'] = 6;
    }
    void align(const std::string& gene, const SeededRead& r, ReadPlacement& p) {
        const Window w = window_of(gene, r);
        encode("$" + r.sequence + "$", query_);
        encode("#" + gene.substr(w.begin, w.end - w.begin) + "#", target_);
        s_profile* profile = ssw_init(query_.data(), int(query_.size()), matrix_, 7, 1);
        s_align* a = ssw_align(profile, target_.data(), int(target_.size()), 28, 4, 1, 0, 0,
                               int(query_.size() / 2));
        // SSW's I consumes the read (the query), its D the target.
        std::string ops;
        for (int i = 0; i < a->cigarLen; ++i) {
            const char op = "MID"[a->cigar[i] & 0xF];
            ops.append(a->cigar[i] >> 4, op);
        }
        Parasail::from_local(gene, r.sequence, w, a->read_begin1, a->ref_begin1, ops, p);
        align_destroy(a);
        init_destroy(profile);
    }

  private:
    void encode(const std::string& s, std::vector<std::int8_t>& out) {
        out.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) out[i] = code_[std::uint8_t(s[i])];
    }
    std::int8_t matrix_[49];
    std::int8_t code_[256];
    std::vector<std::int8_t> query_, target_;
};

class Wfa2 {
  public:
    // The whole read against the window, per-base penalties of the doubled scoring: a mismatch
    // loses 2 + 8, a gap base 1 + 2 (or 1 + 1 in the long piece), ends of the window free.
    // Its default adaptive pruning drops the right diagonal where the free text start spreads
    // the first wavefront wide: exact alignments only.
    Wfa2() : aligner_(0, 10, 12, 3, 24, 2, wfa::WFAligner::Alignment, wfa::WFAligner::MemoryHigh) {
        aligner_.setHeuristicNone();
    }
    void align(const std::string& gene, const SeededRead& r, ReadPlacement& p) {
        const Window w = window_of(gene, r);
        const int n = int(r.sequence.size()), length = int(w.end - w.begin);
        // The read may run off the gene only where the window reaches the gene's end, and by as
        // much as its outermost seeds say: with nothing to earn, a free read base is never kept.
        std::int64_t low = INT64_MAX, high = INT64_MIN;
        for (const Seed& s : r.seeds) {
            low = std::min(low, std::int64_t(s.gene_offset) - s.read_offset);
            high = std::max(high, std::int64_t(s.gene_offset) - s.read_offset);
        }
        const int begin_free = int(std::max<std::int64_t>(0, -low));
        const int end_free = int(std::max<std::int64_t>(0, high + n - std::int64_t(gene.size())));
        aligner_.alignEndsFree(r.sequence.data(), n, begin_free, end_free, gene.data() + w.begin,
                               length, length, length);
        char* ops = nullptr;
        int count = 0;
        aligner_.getAlignmentCigar(&ops, &count);
        // WFA2's D consumes the pattern (the read), its I the text.
        std::string mine;
        mine.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) mine += ops[i] == 'D' ? 'I' : ops[i] == 'I' ? 'D' : 'M';
        finish_global(gene, r.sequence, mine, w.begin, p);
    }

  private:
    wfa::WFAlignerGapAffine2Pieces aligner_;
};

class Edlib {
  public:
    void align(const std::string& gene, const SeededRead& r, ReadPlacement& p) {
        const Window w = window_of(gene, r);
        // The read bases its outermost seeds put beyond the gene's ends are clipped first: edlib
        // would rather spread them as edits.
        std::int64_t low = INT64_MAX, high = INT64_MIN;
        for (const Seed& s : r.seeds) {
            low = std::min(low, std::int64_t(s.gene_offset) - s.read_offset);
            high = std::max(high, std::int64_t(s.gene_offset) - s.read_offset);
        }
        const std::int64_t n = std::int64_t(r.sequence.size());
        const std::size_t lead = std::size_t(std::clamp<std::int64_t>(-low, 0, n));
        const std::size_t trail = std::size_t(std::clamp<std::int64_t>(
            high + n - std::int64_t(gene.size()), 0, n - std::int64_t(lead)));
        const std::size_t used = r.sequence.size() - lead - trail;
        EdlibAlignResult a = edlibAlign(
            r.sequence.data() + lead, int(used), gene.data() + w.begin, int(w.end - w.begin),
            edlibNewAlignConfig(-1, EDLIB_MODE_HW, EDLIB_TASK_PATH, nullptr, 0));
        std::string ops(lead, 'I');
        for (int i = 0; i < a.alignmentLength; ++i) {
            const unsigned char e = a.alignment[i];
            ops += e == EDLIB_EDOP_INSERT ? 'I' : e == EDLIB_EDOP_DELETE ? 'D' : 'M';
        }
        ops.append(trail, 'I');
        finish_global(gene, r.sequence, ops, w.begin + std::uint32_t(a.startLocations[0]), p);
        edlibFreeAlignResult(a);
    }
};

// The score ReadAligner maximises, doubled as it keeps it: 2 per match, -8 per mismatch, -1 per
// N, 12 + 2k per gap of k, and 10 less a half per read end the alignment reaches.
std::int64_t model_score(const std::string& gene, const std::string& read, const ReadPlacement& p) {
    std::int64_t score = 0;
    std::size_t r = 0, g = p.gene_start;
    for (std::size_t i = 0; i < p.cigar.size(); ++i) {
        const std::uint32_t n = length_of(p.cigar[i]);
        switch (op_of(p.cigar[i])) {
            case CigarOp::match:
                for (std::uint32_t k = 0; k < n; ++k, ++r, ++g)
                    score += read[r] == 'N' ? -2 : read[r] == gene[g] ? 4 : -16;
                break;
            case CigarOp::insertion:
                score -= 2 * (12 + 2 * std::int64_t(n));
                r += n;
                break;
            case CigarOp::deletion:
                score -= 2 * (12 + 2 * std::int64_t(n));
                g += n;
                break;
            case CigarOp::soft_clip:
                r += n;
                break;
        }
    }
    if (p.cigar.empty()) return 0;
    if (op_of(p.cigar.front()) != CigarOp::soft_clip) score += 19;
    if (op_of(p.cigar.back()) != CigarOp::soft_clip) score += 19;
    return score;
}

// ---- The comparison.

struct Tally {
    std::size_t compared = 0, agreed = 0, optimal = 0;
    double seconds = 0;
    std::size_t alignments = 0;
};

template <class Aligner>
Tally measure(const char* name, Aligner& aligner, const std::vector<Gene>& genes,
              const std::vector<Read>& reads, const std::vector<SeededRead>& seeded,
              const std::unordered_map<std::string, Mapped>& sam, double seconds,
              int show_disagreements) {
    Tally tally;
    ReadPlacement p, best;
    ReadAligner reference;
    for (const SeededRead& r : seeded) {
        const std::string& gene = genes[r.gene].sequence;
        aligner.align(gene, r, p);
        reference.align(gene, r.sequence, r.seeds, best);
        tally.optimal += model_score(gene, r.sequence, p) >= model_score(gene, r.sequence, best);
        auto it = sam.find(reads[r.read].name);
        if (it == sam.end() || !it->second.usable) continue;
        const Mapped& m = it->second;
        ++tally.compared;
        const std::string ours = unclipped(cigar_text(p.cigar));
        const bool same = m.gene == genes[r.gene].name && m.reverse == r.reverse &&
                          m.start == p.gene_start && unclipped(m.cigar) == ours;
        tally.agreed += same;
        if (!same && show_disagreements > 0) {
            --show_disagreements;
            std::printf("  %s %s: minimap2 %s %s %u %s, ours %s %u %s\n", name,
                        reads[r.read].name.c_str(), m.gene.c_str(), m.reverse ? "-" : "+", m.start,
                        m.cigar.c_str(), r.reverse ? "-" : "+", p.gene_start,
                        cigar_text(p.cigar).c_str());
        }
    }
    const auto begin = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        for (const SeededRead& r : seeded) aligner.align(genes[r.gene].sequence, r, p);
        tally.alignments += seeded.size();
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    } while (elapsed < seconds && !seeded.empty());
    tally.seconds = elapsed;
    return tally;
}

struct Chosen {
    ReadAligner aligner;
    void align(const std::string& gene, const SeededRead& r, ReadPlacement& p) {
        aligner.align(gene, r.sequence, r.seeds, p);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: aligner_bench GENES.fa READS.fq[.gz] MINIMAP2.sam [SECONDS] "
                     "[--disagreements N]\n";
        return 2;
    }
    double seconds = 1;
    int show = 0;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--disagreements" && i + 1 < argc)
            show = std::stoi(argv[++i]);
        else
            seconds = std::stod(argv[i]);
    }
    const auto genes = read_fasta(argv[1]);
    const auto reads = read_fastq(argv[2]);
    const auto sam = read_sam(argv[3]);
    const auto seeded = seed_reads(genes, reads);
    std::size_t usable = 0;
    for (const auto& [name, m] : sam) usable += m.usable;
    std::printf("reads %zu, seeded %zu, minimap2 MAPQ>=20 %zu\n", reads.size(), seeded.size(),
                usable);
    // optimal: the reads where the library's alignment scores what ReadAligner's does under
    // ReadAligner's scoring (the most any alignment in the window can).
    auto report = [&](const char* name, const Tally& t) {
        std::printf("%-10s compared %6zu  agree %7.3f %%  %10.0f alignments/s  optimal %7.3f %%\n",
                    name, t.compared,
                    t.compared ? 100.0 * double(t.agreed) / double(t.compared) : 0.0,
                    double(t.alignments) / t.seconds,
                    seeded.empty() ? 0.0 : 100.0 * double(t.optimal) / double(seeded.size()));
    };
    {
        Chosen a;
        report("chosen", measure("chosen", a, genes, reads, seeded, sam, seconds, show));
    }
    {
        Parasail a;
        report("parasail", measure("parasail", a, genes, reads, seeded, sam, seconds, show));
    }
    {
        Ssw a;
        report("ssw", measure("ssw", a, genes, reads, seeded, sam, seconds, show));
    }
    {
        Wfa2 a;
        report("wfa2", measure("wfa2", a, genes, reads, seeded, sam, seconds, show));
    }
    {
        Edlib a;
        report("edlib", measure("edlib", a, genes, reads, seeded, sam, seconds, show));
    }
    return 0;
}
