/*
 * Encodes placed reads as BAM records, sorts them in runs, and merges the runs into one
 * coordinate-sorted BAM with a BAI index. A read goes through EncodedReads::add into pending
 * bytes; once these reach run_bytes_, store_pending_run sorts them and moves them to the spill
 * file or to held_, while a small Record per read stays in memory with its offset. Mate fields are
 * left blank at encoding, since the mate may come later, and are patched into each record's copy
 * during the merge. write_aside has to finish before put_in_place, and spill_to has to come before
 * the first run is stored.
 */
#include "sample/alignment_file.hpp"

#include <htslib/sam.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <queue>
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

// Stands for an index into records_ that no record has, so the index range stops short of this
// value.
constexpr std::uint32_t kNoMate = 0xFFFFFFFF;

// Appends the value's bytes lowest first, as BAM requires, whatever the machine's own order: a
// uint16_t of 0x0102 gives 02 01. A negative number keeps its two's complement form, so -1 becomes
// four FF bytes as int32_t.
template <typename T>
void put(std::string& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}
// Overwrites bytes already there without growing the string; the caller sees to it that at +
// sizeof(T) lies within it.
template <typename T>
void put_at(std::string& out, std::size_t at, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[at + i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}
// The inverse of put. It works byte by byte, so the field needs no alignment, and goes through
// unsigned char so that a byte above 0x7F does not spread its sign into the higher ones.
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
    // The stored name length counts the closing NUL but not the padding: "r1" takes 3 bytes on
    // disk even where l_qname is 4 in memory.
    const std::uint32_t name = c.l_qname - c.l_extranul;
    // The length does not count its own 4 bytes: it is the 32 bytes of fixed fields plus the data
    // less the padding. The fields must follow in exactly this order, because patch_mate and
    // decoded find them by offset.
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
    // Copying resumes at l_qname, past the padding, and takes CIGAR, bases, qualities and tags in
    // one piece.
    out.append(reinterpret_cast<const char*>(b.data) + c.l_qname,
               static_cast<std::size_t>(b.l_data) - c.l_qname);
}

}  // namespace

// MD alternates counts of matching bases with what the gene has where the read differs. For gene
// ACGT and read ACTT it becomes "2G1" with an edit distance of 1. Both outputs are overwritten, so
// a caller can reuse the string.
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
            // The count is written even when it is 0, which keeps neighbouring differences apart:
            // two mismatches in a row at the start give "0A0C".
            md += std::to_string(matched);
            md += gene[g];
            matched = 0;
            ++edit_distance;
        },
        [&](std::uint32_t, std::uint32_t, std::uint32_t n) { edit_distance += n; },
        [&](std::uint32_t, std::uint32_t g, std::uint32_t n) {
            // A deletion is written as '^' and the gene's missing bases. With matched back at 0, a
            // mismatch right after it gives "^AC0T", where the 0 shows that T is not part of the
            // deletion.
            md += std::to_string(matched);
            md += '^';
            md.append(gene.substr(g, n));
            matched = 0;
            edit_distance += n;
        });
    md += std::to_string(matched);
}

void EncodedReads::FreeRecord::operator()(bam1_t* b) const {
    bam_destroy1(b);
}

// Keeps a pointer to the contigs, not a copy, so the vector must outlive this object. The one
// htslib record made here is reused by every add.
EncodedReads::EncodedReads(const std::vector<AlignmentContig>& contigs)
    : contigs_(&contigs), record_(bam_init1()) {
    if (!record_) throw std::bad_alloc();
}

void EncodedReads::add(const AlignedRead& read, std::string_view read_group) {
    const PlacedRead& p = read.placed;
    std::uint16_t flag = p.reverse ? kReverse : 0;
    if (read.secondary) flag |= kSecondary;
    // Mate 0 leaves all pair flags unset, which SAM requires of an unpaired read.
    if (read.mate != 0) flag |= kPaired | (read.mate == 1 ? kFirstOfPair : kLastOfPair);
    std::uint32_t edit_distance = 0;
    md_and_edit_distance(p, (*contigs_)[p.gene].sequence, md_, edit_distance);
    const std::string group(read_group);
    // Room for the three tags, each with 2 letters and a type byte: RG's text and NUL, up to 4
    // bytes of number for NM, MD's text and NUL. Group "S1" with MD "100" gives 3+2+1 + 3+4 +
    // 3+3+1 = 20.
    const std::size_t aux = 3 + group.size() + 1 + 3 + 4 + 3 + md_.size() + 1;
    const char* qualities =
        p.qualities.empty() ? nullptr : reinterpret_cast<const char*>(p.qualities.data());
    // The mate's gene and position go in as -1 and the template length as 0; patch_mate replaces
    // them later, and they stay so for a read whose mate has no place. Null qualities make htslib
    // fill the field with 0xFF, which decoded recognises. The || chain stops at the first failing
    // call, before anything is added to bytes_ or records_.
    if (bam_set1(record_.get(), read.name.size(), read.name.data(), flag,
                 static_cast<std::int32_t>(p.gene), p.start, read.mapping_quality, p.cigar.size(),
                 p.cigar.data(), -1, -1, 0, p.sequence.size(), p.sequence.data(), qualities,
                 aux) < 0 ||
        bam_aux_append(record_.get(), "RG", 'Z', static_cast<int>(group.size() + 1),
                       reinterpret_cast<const std::uint8_t*>(group.c_str())) < 0 ||
        bam_aux_update_int(record_.get(), "NM", edit_distance) < 0 ||
        bam_aux_append(record_.get(), "MD", 'Z', static_cast<int>(md_.size() + 1),
                       reinterpret_cast<const std::uint8_t*>(md_.c_str())) < 0)
        throw std::runtime_error("无法编码比对记录：" + std::string(read.name));
    const std::size_t at = bytes_.size();
    append_on_disk(*record_.get(), bytes_);
    // The end is exclusive and counts the gene bases the CIGAR covers, so it can differ from start
    // plus read length. The index and the template length both rely on it.
    const auto end = static_cast<std::uint32_t>(bam_endpos(record_.get()));
    records_.push_back({at, static_cast<std::uint32_t>(bytes_.size() - at), p.gene, p.start, end,
                        read.sample, p.fragment, read.mate, p.reverse, read.secondary});
}

// Rebuilds a read from its encoded bytes. The result views cigar_, sequence_ and bytes_, so it
// holds until the next call or until bytes_ changes, and one object must not be decoded from two
// threads at once.
const PlacedRead& EncodedReads::decoded(const Record& r) const {
    // The fixed fields after the length, then name, CIGAR, packed bases and qualities.
    const std::size_t fields = r.at + 4;
    const std::size_t name = static_cast<unsigned char>(bytes_[fields + 8]);
    const std::size_t cigar_units = get_at<std::uint16_t>(bytes_, fields + 12);
    const auto length = get_at<std::uint32_t>(bytes_, fields + 16);
    std::size_t at = fields + 32 + name;
    cigar_.resize(cigar_units);
    for (std::size_t c = 0; c < cigar_units; ++c, at += 4)
        cigar_[c] = get_at<std::uint32_t>(bytes_, at);
    sequence_.resize(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        // Two bases share a byte, the earlier in the high half; the letters are BAM's own codes in
        // order. Five bases take three bytes, hence the rounding up when at moves on.
        const auto packed = static_cast<unsigned char>(bytes_[at + i / 2]);
        sequence_[i] = "=ACMGRSVTWYHKDBN"[i % 2 == 0 ? packed >> 4 : packed & 0xF];
    }
    at += (length + 1) / 2;
    const auto* qualities = reinterpret_cast<const std::uint8_t*>(bytes_.data() + at);
    // A first quality of 0xFF means none were given and yields an empty span. The length is tested
    // first so that an empty read does not look at a byte beyond its own.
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

// pending_ is given the address of the member contigs_, not of the argument, so contigs_ has to
// stay declared before it.
AlignmentFile::AlignmentFile(std::vector<AlignmentContig> contigs, std::vector<std::string> samples)
    : contigs_(std::move(contigs)), samples_(std::move(samples)), pending_(contigs_) {}

// Must be called before any run is stored: load chooses between the file and held_ by whether
// spill_ is set, and offsets into one mean nothing in the other.
void AlignmentFile::spill_to(const Workspace& files, std::size_t run_bytes) {
    spill_ = std::make_unique<SpillFile>(files, std::string(kAlignmentSpillName));
    run_bytes_ = run_bytes;
}

// read.sample must already be named in samples_, since its name becomes the RG tag and has to
// match an @RG line of the header.
void AlignmentFile::add(const AlignedRead& read) {
    pending_.add(read, samples_[read.sample]);
    if (pending_.bytes_.size() >= run_bytes_) store_pending_run();
}

// Offsets in the part count from its own first byte, so they are shifted: with 1,000 bytes
// pending, a record at 250 moves to 1,250. The order of append calls decides the order of reads
// with equal places. The part is left empty and can be filled again.
void AlignmentFile::append(EncodedReads&& part) {
    const std::uint64_t offset = pending_.bytes_.size();
    pending_.bytes_ += part.bytes_;
    for (Record r : part.records_) {
        r.at += offset;
        pending_.records_.push_back(r);
    }
    part.bytes_.clear();
    part.records_.clear();
    if (pending_.bytes_.size() >= run_bytes_) store_pending_run();
}

// Returns where the bytes begin in the store, which is what Record::at holds once its run is
// stored.
std::uint64_t AlignmentFile::store(std::string_view bytes) {
    if (spill_) return spill_->append(bytes);
    held_ += bytes;
    return held_.size() - bytes.size();
}

void AlignmentFile::load(std::uint64_t at, char* into, std::size_t size) {
    if (spill_)
        spill_->read(at, into, size);
    else
        std::memcpy(into, held_.data() + at, size);
}

// The pending reads sorted by place, as their order of taking breaks ties, stored as one run.
void AlignmentFile::store_pending_run() {
    std::vector<Record>& taken = pending_.records_;
    if (taken.empty()) return;
    // Stability matters: write_records settles ties between runs by run number, and together the
    // two keep reads of equal place in the order taken, wherever the runs happen to be cut.
    std::stable_sort(taken.begin(), taken.end(), [](const Record& a, const Record& b) {
        return std::tie(a.gene, a.start) < std::tie(b.gene, b.start);
    });
    std::string sorted;
    sorted.reserve(pending_.bytes_.size());
    for (const Record& r : taken) sorted.append(pending_.bytes_, r.at, r.size);
    const std::uint64_t base = store(sorted);
    const std::size_t first = records_.size();
    std::uint64_t at = base;
    // The sorted bytes went into the store in one piece, so each offset follows from the sizes
    // before it. This contiguity lets RunCursor read ahead.
    for (Record r : taken) {
        r.at = at;
        at += r.size;
        records_.push_back(r);
    }
    runs_.push_back({first, records_.size()});
    taken.clear();
    pending_.bytes_.clear();
}

// For each record the index of its mate's primary placement, or kNoMate: both primary
// placements of a fragment are each other's mates, and a secondary one's mate is the other
// read's primary.
std::vector<std::uint32_t> AlignmentFile::mates() const {
    // Sorting indices rather than records brings a fragment's placements together while records_
    // keeps the run order the merge depends on.
    std::vector<std::uint32_t> order(records_.size());
    std::iota(order.begin(), order.end(), 0);
    const auto key = [&](std::uint32_t i) {
        return std::pair(records_[i].sample, records_[i].fragment);
    };
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return key(a) < key(b) || (key(a) == key(b) && a < b);
    });
    std::vector<std::uint32_t> mate(records_.size(), kNoMate);
    for (std::size_t from = 0; from < order.size();) {
        std::size_t to = from;
        // Indexed by mate number; slot 0 takes unpaired reads and is never looked up, because 3 -
        // mate turns 1 into 2 and 2 into 1.
        std::uint32_t primary[3] = {kNoMate, kNoMate, kNoMate};
        for (; to < order.size() && key(order[to]) == key(order[from]); ++to) {
            const Record& r = records_[order[to]];
            if (!r.secondary) primary[r.mate] = order[to];
        }
        for (std::size_t i = from; i < to; ++i) {
            const Record& r = records_[order[i]];
            if (r.mate != 0) mate[order[i]] = primary[3 - r.mate];
        }
        from = to;
    }
    return mate;
}

// A record's mate fields from its mate's place.
void AlignmentFile::patch_mate(std::string& bytes, const Record& r, const Record* mate) const {
    // Changes fields of fixed width in place, so the record's size, and with it the offsets around
    // it, stay as they were.
    if (r.mate == 0) return;
    std::uint16_t flag = get_at<std::uint16_t>(bytes, kFlagAt);
    if (!mate) {
        put_at<std::uint16_t>(bytes, kFlagAt, flag | kMateUnplaced);
        return;
    }
    if (mate->reverse) flag |= kMateReverse;
    std::int32_t template_length = 0;
    if (mate->gene == r.gene) {
        const std::uint32_t left = std::min(r.start, mate->start);
        const std::uint32_t right = std::max(r.end, mate->end);
        // SAM gives the leftmost read the positive length and the other the negative one. Reads
        // over [100, 250) and [300, 450) get 350 and -350. At equal starts read 1 counts as
        // leftmost, so the two signs still differ.
        const bool leftmost = r.start < mate->start || (r.start == mate->start && r.mate == 1);
        template_length = static_cast<std::int32_t>(right - left) * (leftmost ? 1 : -1);
        // Facing means opposite strands with the forward read starting no later than the reverse
        // one. Distance plays no part, and mates on different genes keep length 0 and no
        // proper-pair flag.
        const bool facing = r.reverse != mate->reverse &&
                            (r.reverse ? mate->start <= r.start : r.start <= mate->start);
        if (facing) flag |= kProperPair;
    }
    put_at<std::uint16_t>(bytes, kFlagAt, flag);
    put_at<std::int32_t>(bytes, kMateGeneAt, static_cast<std::int32_t>(mate->gene));
    put_at<std::int32_t>(bytes, kMatePosAt, static_cast<std::int32_t>(mate->start));
    put_at<std::int32_t>(bytes, kTemplateAt, template_length);
}

// Contigs appear twice, as @SQ text and as a binary list, in the order of contigs_ both times; a
// record's gene number is its position in that list.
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
        // The name's length counts the closing NUL written after it, unlike the length of the
        // header text.
        put<std::int32_t>(out, static_cast<std::int32_t>(c.name.size() + 1));
        out += c.name;
        out += '\0';
        put<std::int32_t>(out, static_cast<std::int32_t>(c.sequence.size()));
    }
    return out;
}

namespace {

// One run's records read back in order, a stretch of the store at a time.
class RunCursor {
  public:
    RunCursor(std::size_t first, std::size_t past) : next(first), end(past) {}
    std::size_t next, end;
    // The bytes of a record of this run, the next after the last one asked for.
    // `stored`: the store's size, which no read goes past.
    template <typename Load>
    std::string_view bytes(std::uint64_t at, std::size_t size, std::uint64_t stored, Load&& load) {
        // Refills from the wanted record when it is not wholly in the buffer: with bytes 0 to
        // 16,384 held, a 200-byte record at 16,300 reloads from 16,300. A record larger than the
        // usual stretch gets a buffer of its own size. The stretch may run into the next run's
        // bytes, which does no harm as records are found by offset. The view holds until the next
        // call.
        if (at < from_ || at + size > from_ + buffer_.size()) {
            buffer_.resize(static_cast<std::size_t>(std::max<std::uint64_t>(
                size, std::min<std::uint64_t>(kRunReadBytes, stored - at))));
            load(at, buffer_.data(), buffer_.size());
            from_ = at;
        }
        return std::string_view(buffer_).substr(at - from_, size);
    }

  private:
    // Hundreds of runs are read at once at 3,000-fold, while the genes are analysed.
    static constexpr std::size_t kRunReadBytes = std::size_t{1} << 14;
    std::string buffer_;
    std::uint64_t from_ = 0;
};

}  // namespace

void AlignmentFile::write_records(OutputFile& out, std::string_view version,
                                  std::string& index_bytes) {
    // Found before the merge because the answers are indices into records_, which the merge reads
    // without reordering.
    const std::vector<std::uint32_t> mate = mates();
    std::vector<RunCursor> cursors;
    for (const Run& run : runs_) cursors.emplace_back(run.first, run.end);
    // The runs merged by place, ties to the earlier run: the order a stable sort of every read
    // in the order taken gives.
    const auto later = [&](std::size_t a, std::size_t b) {
        // priority_queue keeps the greatest on top, so the comparison is reversed to bring up the
        // earliest place. It reads cursors[].next, so a cursor may advance only while its index is
        // out of the heap.
        const Record& ra = records_[cursors[a].next];
        const Record& rb = records_[cursors[b].next];
        return std::tie(ra.gene, ra.start, a) > std::tie(rb.gene, rb.start, b);
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heads(later);
    for (std::size_t c = 0; c < cursors.size(); ++c)
        if (cursors[c].next < cursors[c].end) heads.push(c);
    const std::uint64_t stored = spill_ ? spill_->size() : held_.size();
    const auto load = [&](std::uint64_t at, char* into, std::size_t size) {
        this->load(at, into, size);
    };
    BgzfOutput bgzf(out);
    bgzf.write(header_bytes(version));
    AlignmentIndex index(contigs_.size());
    std::string record;
    while (!heads.empty()) {
        const std::size_t c = heads.top();
        heads.pop();
        const std::size_t i = cursors[c].next++;
        const Record& r = records_[i];
        // A copy, since patch_mate alters the bytes while the view belongs to the cursor's buffer.
        record.assign(cursors[c].bytes(r.at, r.size, stored, load));
        patch_mate(record, r, mate[i] == kNoMate ? nullptr : &records_[mate[i]]);
        // Comes before block_offset is read, so that start is taken after whatever this call does
        // to the current block.
        bgzf.keep_together(r.size);
        const std::uint64_t start = bgzf.block_offset();
        bgzf.write(record);
        index.add(r.gene, r.start, r.end, start, bgzf.block_offset());
        if (cursors[c].next < cursors[c].end) heads.push(c);
    }
    bgzf.finish();
    // The index holds offsets as block_offset gave them; they are turned into file offsets here,
    // after finish and while bgzf still exists.
    index_bytes = index.bytes([&](std::uint64_t offset) { return bgzf.file_offset(offset); });
}

void AlignmentFile::write(const Workspace& files, std::string_view version) {
    write_aside(files, version);
    put_in_place(files);
}

// Leaves the files under their temporary names. The pending reads are stored as a last run first,
// because the merge looks at stored runs alone.
void AlignmentFile::write_aside(const Workspace& files, std::string_view version) {
    store_pending_run();
    // The stored records are of no use once written, or once their writing failed.
    struct Release {
        AlignmentFile& file;
        // Runs on success and on an exception alike. The count is added before records_ is
        // emptied, which keeps reads() right afterwards, and swapping with empty containers gives
        // their memory back where clear would keep it. With spill_ gone, later runs would go to
        // held_.
        ~Release() {
            file.spill_.reset();
            std::string().swap(file.held_);
            file.written_reads_ += file.records_.size();
            file.records_ = {};
            std::vector<Run>().swap(file.runs_);
            file.pending_ = EncodedReads(file.contigs_);
        }
    } release{*this};
    // Filled while the alignment is written and then written itself, so the two calls cannot
    // change places.
    std::string index;
    aside_alignment_ = files.write_aside(
        kAlignmentFileName, [&](OutputFile& out) { write_records(out, version, index); });
    aside_index_ =
        files.write_aside(kAlignmentIndexName, [&](OutputFile& out) { out.write_bytes(index); });
}

void AlignmentFile::put_in_place(const Workspace& files) {
    files.put_in_place(aside_alignment_);
    files.put_in_place(aside_index_);
}

}  // namespace genestitch
