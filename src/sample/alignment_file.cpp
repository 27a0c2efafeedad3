#include "sample/alignment_file.hpp"

#include <htslib/sam.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <tuple>

#include "io/bgzf_output.hpp"
#include "sample/alignment_index.hpp"

namespace genestitch {

namespace {

// The BAM flags the file sets.
constexpr std::uint16_t kPaired = 0x1, kProperPair = 0x2, kMateUnplaced = 0x8, kReverse = 0x10,
                        kMateReverse = 0x20, kFirstOfPair = 0x40, kLastOfPair = 0x80,
                        kSecondary = 0x100;

// Where a record's fields lie in its bytes, after its length: BAM's fixed part.
constexpr std::size_t kFlagAt = 4 + 14, kMateGeneAt = 4 + 20, kMatePosAt = 4 + 24,
                      kTemplateAt = 4 + 28;

constexpr std::size_t kLargestChunk = std::size_t{1} << 30;

template <typename T>
void put(std::string& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}
template <typename T>
void put_at(std::string& out, std::size_t at, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[at + i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}
template <typename T>
T get_at(const std::string& in, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<T>(value);
}

// The record as BAM stores it on disk: its length, the fixed fields, then its data without the
// padding htslib keeps after the name in memory.
void append_on_disk(const bam1_t& b, std::string& out) {
    const bam1_core_t& c = b.core;
    const std::uint32_t name = c.l_qname - c.l_extranul;
    put<std::uint32_t>(out, static_cast<std::uint32_t>(b.l_data) - c.l_extranul + 32);
    put<std::int32_t>(out, c.tid);
    put<std::int32_t>(out, static_cast<std::int32_t>(c.pos));
    put<std::uint32_t>(out, static_cast<std::uint32_t>(c.bin) << 16 |
                                static_cast<std::uint32_t>(c.qual) << 8 | name);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(c.flag) << 16 | c.n_cigar);
    put<std::int32_t>(out, c.l_qseq);
    put<std::int32_t>(out, c.mtid);
    put<std::int32_t>(out, static_cast<std::int32_t>(c.mpos));
    put<std::int32_t>(out, static_cast<std::int32_t>(c.isize));
    out.append(reinterpret_cast<const char*>(b.data), name);
    out.append(reinterpret_cast<const char*>(b.data) + c.l_qname,
               static_cast<std::size_t>(b.l_data) - c.l_qname);
}

}  // namespace

void md_and_edit_distance(const PlacedRead& read, std::string_view gene, std::string& md,
                          std::uint32_t& edit_distance) {
    md.clear();
    edit_distance = 0;
    std::uint32_t matched = 0;
    walk_alignment(
        read.start, read.cigar,
        [&](std::uint32_t r, std::uint32_t g) {
            if (read.sequence[r] == gene[g]) {
                ++matched;
                return;
            }
            md += std::to_string(matched);
            md += gene[g];
            matched = 0;
            ++edit_distance;
        },
        [&](std::uint32_t, std::uint32_t, std::uint32_t n) { edit_distance += n; },
        [&](std::uint32_t, std::uint32_t g, std::uint32_t n) {
            md += std::to_string(matched);
            md += '^';
            md.append(gene.substr(g, n));
            matched = 0;
            edit_distance += n;
        });
    md += std::to_string(matched);
}

void AlignmentFile::FreeRecord::operator()(bam1_t* b) const {
    bam_destroy1(b);
}

AlignmentFile::AlignmentFile(std::vector<AlignmentContig> contigs, std::vector<std::string> samples)
    : contigs_(std::move(contigs)), samples_(std::move(samples)), record_(bam_init1()) {
    if (!record_) throw std::bad_alloc();
}

void AlignmentFile::add(const AlignedRead& read) {
    const PlacedRead& p = read.placed;
    std::uint16_t flag = p.reverse ? kReverse : 0;
    if (read.secondary) flag |= kSecondary;
    if (read.mate != 0) flag |= kPaired | (read.mate == 1 ? kFirstOfPair : kLastOfPair);
    std::uint32_t edit_distance = 0;
    md_and_edit_distance(p, contigs_[p.gene].sequence, md_, edit_distance);
    const std::string& sample = samples_[read.sample];
    const std::size_t aux = 3 + sample.size() + 1 + 3 + 4 + 3 + md_.size() + 1;
    const char* qualities =
        p.qualities.empty() ? nullptr : reinterpret_cast<const char*>(p.qualities.data());
    if (bam_set1(record_.get(), read.name.size(), read.name.data(), flag,
                 static_cast<std::int32_t>(p.gene), p.start, read.mapping_quality, p.cigar.size(),
                 p.cigar.data(), -1, -1, 0, p.sequence.size(), p.sequence.data(), qualities,
                 aux) < 0 ||
        bam_aux_append(record_.get(), "RG", 'Z', static_cast<int>(sample.size() + 1),
                       reinterpret_cast<const std::uint8_t*>(sample.c_str())) < 0 ||
        bam_aux_update_int(record_.get(), "NM", edit_distance) < 0 ||
        bam_aux_append(record_.get(), "MD", 'Z', static_cast<int>(md_.size() + 1),
                       reinterpret_cast<const std::uint8_t*>(md_.c_str())) < 0)
        throw std::runtime_error("无法编码比对记录：" + std::string(read.name));
    // A record's place in its chunk has 32 bits.
    if (chunks_.back().size() > kLargestChunk) chunks_.emplace_back();
    std::string& bytes = chunks_.back();
    const std::size_t at = bytes.size();
    append_on_disk(*record_.get(), bytes);
    const auto end = static_cast<std::uint32_t>(bam_endpos(record_.get()));
    records_.push_back({static_cast<std::uint32_t>(chunks_.size() - 1),
                        static_cast<std::uint32_t>(at),
                        static_cast<std::uint32_t>(bytes.size() - at), p.gene, p.start, end,
                        read.sample, p.fragment, read.mate, p.reverse, read.secondary});
}

void AlignmentFile::append(AlignmentFile&& part) {
    const auto offset = static_cast<std::uint32_t>(chunks_.size());
    for (std::string& chunk : part.chunks_) chunks_.push_back(std::move(chunk));
    for (Record r : part.records_) {
        r.chunk += offset;
        records_.push_back(r);
    }
    part.chunks_.assign(1, {});
    part.records_.clear();
}

const PlacedRead& AlignmentFile::decoded(const Record& r) const {
    // The fixed fields after the length, then name, CIGAR, packed bases and qualities.
    const std::string& bytes = chunks_[r.chunk];
    const std::size_t fields = r.at + 4;
    const std::size_t name = static_cast<unsigned char>(bytes[fields + 8]);
    const std::size_t cigar_units = get_at<std::uint16_t>(bytes, fields + 12);
    const auto length = get_at<std::uint32_t>(bytes, fields + 16);
    std::size_t at = fields + 32 + name;
    cigar_.resize(cigar_units);
    for (std::size_t c = 0; c < cigar_units; ++c, at += 4)
        cigar_[c] = get_at<std::uint32_t>(bytes, at);
    sequence_.resize(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        const auto packed = static_cast<unsigned char>(bytes[at + i / 2]);
        sequence_[i] = "=ACMGRSVTWYHKDBN"[i % 2 == 0 ? packed >> 4 : packed & 0xF];
    }
    at += (length + 1) / 2;
    const auto* qualities = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
    decoded_ = {r.gene,
                r.start,
                r.reverse,
                r.fragment,
                sequence_,
                length == 0 || qualities[0] == 0xFF ? std::span<const std::uint8_t>()
                                                    : std::span(qualities, length),
                cigar_};
    return decoded_;
}

// Each placed read's mate fields from its mate's place, both primary placements of a fragment.
void AlignmentFile::set_mates() {
    std::vector<std::uint32_t> order(records_.size());
    std::iota(order.begin(), order.end(), 0);
    const auto key = [&](std::uint32_t i) {
        const Record& r = records_[i];
        return std::tuple(r.sample, r.fragment, r.secondary, r.mate);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Record& r = records_[order[i]];
        if (r.mate == 0) continue;
        // The other mate's primary placement: next to it in this order, when placed.
        const Record* mate = nullptr;
        for (const std::size_t j : {i + 1, i - 1})
            if (j < order.size()) {
                const Record& m = records_[order[j]];
                if (m.sample == r.sample && m.fragment == r.fragment && !m.secondary &&
                    m.mate != r.mate && m.mate != 0)
                    mate = &m;
            }
        std::uint16_t flag = get_at<std::uint16_t>(bytes_of(r), r.at + kFlagAt);
        if (!mate) {
            put_at<std::uint16_t>(bytes_of(r), r.at + kFlagAt, flag | kMateUnplaced);
            continue;
        }
        if (mate->reverse) flag |= kMateReverse;
        std::int32_t template_length = 0;
        if (mate->gene == r.gene) {
            const std::uint32_t left = std::min(r.start, mate->start);
            const std::uint32_t right = std::max(r.end, mate->end);
            const bool leftmost = r.start < mate->start || (r.start == mate->start && r.mate == 1);
            template_length = static_cast<std::int32_t>(right - left) * (leftmost ? 1 : -1);
            const bool facing = r.reverse != mate->reverse &&
                                (r.reverse ? mate->start <= r.start : r.start <= mate->start);
            if (facing) flag |= kProperPair;
        }
        put_at<std::uint16_t>(bytes_of(r), r.at + kFlagAt, flag);
        put_at<std::int32_t>(bytes_of(r), r.at + kMateGeneAt,
                             static_cast<std::int32_t>(mate->gene));
        put_at<std::int32_t>(bytes_of(r), r.at + kMatePosAt,
                             static_cast<std::int32_t>(mate->start));
        put_at<std::int32_t>(bytes_of(r), r.at + kTemplateAt, template_length);
    }
}

std::string AlignmentFile::header_bytes(std::string_view version) const {
    std::string text = "@HD\tVN:1.6\tSO:coordinate\n";
    for (const AlignmentContig& c : contigs_)
        text += "@SQ\tSN:" + c.name + "\tLN:" + std::to_string(c.sequence.size()) + "\n";
    for (const std::string& sample : samples_)
        text += "@RG\tID:" + sample + "\tSM:" + sample + "\n";
    text += "@PG\tID:genestitch\tPN:genestitch\tVN:" + std::string(version) + "\n";
    std::string out("BAM\1", 4);
    put<std::int32_t>(out, static_cast<std::int32_t>(text.size()));
    out += text;
    put<std::int32_t>(out, static_cast<std::int32_t>(contigs_.size()));
    for (const AlignmentContig& c : contigs_) {
        put<std::int32_t>(out, static_cast<std::int32_t>(c.name.size() + 1));
        out += c.name;
        out += '\0';
        put<std::int32_t>(out, static_cast<std::int32_t>(c.sequence.size()));
    }
    return out;
}

void AlignmentFile::write_records(OutputFile& out, std::string_view version,
                                  std::string& index_bytes) const {
    std::vector<std::uint32_t> order(records_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(records_[a].gene, records_[a].start) <
               std::tie(records_[b].gene, records_[b].start);
    });
    BgzfOutput bgzf(out);
    bgzf.write(header_bytes(version));
    AlignmentIndex index(contigs_.size());
    for (const std::uint32_t i : order) {
        const Record& r = records_[i];
        bgzf.keep_together(r.size);
        const std::uint64_t start = bgzf.block_offset();
        bgzf.write(std::string_view(chunks_[r.chunk]).substr(r.at, r.size));
        index.add(r.gene, r.start, r.end, start, bgzf.block_offset());
    }
    bgzf.finish();
    index_bytes = index.bytes([&](std::uint64_t offset) { return bgzf.file_offset(offset); });
}

void AlignmentFile::write(const Workspace& files, std::string_view version) {
    set_mates();
    std::string index;
    files.replace_whole(kAlignmentFileName,
                        [&](OutputFile& out) { write_records(out, version, index); });
    files.replace_whole(kAlignmentIndexName, [&](OutputFile& out) { out.write_bytes(index); });
}

}  // namespace genestitch
