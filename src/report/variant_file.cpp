/*
 * Renders the run's real alleles as VCF text and writes that text compressed with a tabix index.
 * layout_of numbers samples and contigs, real_sites merges calls with the same VCF form into
 * sorted sites, and append_record counts every sample at each site and lets htslib format the
 * line. These numbers tie the steps together: header, columns and records must come from the same
 * Layout, which points into the report. The writer takes the finished text, reads the contigs and
 * places back from its lines, and needs them sorted as the renderer leaves them.
 */
#include "report/variant_file.hpp"

#include <htslib/kstring.h>
#include <htslib/vcf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "io/bgzf_output.hpp"
#include "method/parameters.hpp"
#include "report/number_text.hpp"
#include "report/samples.hpp"
#include "sample/alignment_index.hpp"
#include "sample/contig_names.hpp"

namespace genestitch {

// Turns the replacement of the 0-based, half-open range from begin to end into the trimmed,
// left-aligned form VCF wants, so that one change written in different ways gives one allele. It
// returns false and leaves out untouched when nothing changes or no neighbouring base is left to
// anchor an indel.
bool vcf_allele(std::string_view cds, std::size_t begin, std::size_t end, std::string inserted,
                VcfAllele& out) {
    // Clamped in this order, both positions stay inside the CDS and end - begin cannot wrap.
    end = std::min(end, cds.size());
    begin = std::min(begin, end);
    std::string ref(cds.substr(begin, end - begin)), alt = std::move(inserted);
    // Shared bases go from the back first and then from the front, where begin moves along. CAG
    // replaced by CTG at 4 loses G, then C, and leaves A to T at 5, written as POS 6.
    while (!ref.empty() && !alt.empty() && ref.back() == alt.back()) {
        ref.pop_back();
        alt.pop_back();
    }
    while (!ref.empty() && !alt.empty() && ref.front() == alt.front()) {
        ref.erase(0, 1);
        alt.erase(0, 1);
        ++begin;
    }
    // Both texts ran out together, so the replacement equals the reference.
    if (ref.empty() && alt.empty()) return false;
    if (ref.empty() || alt.empty()) {
        std::string& bases = ref.empty() ? alt : ref;
        // Leftmost: the indel moves while the base before it equals its last one.
        while (begin > 0 && cds[begin - 1] == bases.back()) {
            // Turns the indel's bases by one as it steps left. In GCAAAT, deleting the A at 4
            // moves to 3 and then 2, where the C before it stops the walk; with the C as anchor it
            // becomes POS 2, CA to C.
            bases.insert(bases.begin(), cds[begin - 1]);
            bases.pop_back();
            --begin;
        }
        if (begin > 0) {
            // VCF allows no empty allele, so the base before the indel leads both texts and POS
            // names that base.
            --begin;
            ref.insert(ref.begin(), cds[begin]);
            alt.insert(alt.begin(), cds[begin]);
        } else {  // at the CDS's first base VCF takes the base after the indel
            // An insertion has an empty ref, so this is the first base; a deletion gives the first
            // base it spares. Removing AC from ACGT gives POS 1, ACG to G, while removing the
            // whole CDS leaves no base to take.
            const std::size_t after = begin + ref.size();
            if (after >= cds.size()) return false;
            ref += cds[after];
            alt += cds[after];
        }
    }
    out = {begin + 1, std::move(ref), std::move(alt)};
    return true;
}

namespace {

// A quoted header value: backslash and quote escaped, control bytes (a NUL would end the line
// where htslib reads it) as '_'.
std::string quoted_value(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // The cast matters for non-ASCII text: bytes from 0x80 up may be negative as char and
        // would otherwise be replaced as if they were control bytes.
        out += static_cast<unsigned char>(c) < ' ' || c == '\x7F' ? '_' : c;
    }
    return out + "\"";
}

struct Contig {
    std::string gene_id;
    // Empty until name_contigs fills it; it is the name the header declares and the records refer
    // to, while gene_id stays as the run has it.
    std::string id;
    std::size_t length = 0;
};

// Names the contigs all at once, so it must run after the last contig is added. The ids are taken
// back by position, one for each gene ID passed.
void name_contigs(std::vector<Contig>& contigs) {
    std::vector<std::string_view> gene_ids;
    for (const Contig& c : contigs) gene_ids.push_back(c.gene_id);
    std::vector<std::string> ids = contig_names(gene_ids);
    for (std::size_t i = 0; i < contigs.size(); ++i) contigs[i].id = std::move(ids[i]);
}

// A sample's name as a column: no blank or control byte, and none another sample's.
std::vector<std::string> column_names(const std::vector<std::string>& samples) {
    std::vector<std::string> names;
    // Holding FORMAT from the start keeps a sample of that name from repeating the fixed column's
    // title; it becomes FORMAT_2.
    std::set<std::string, std::less<>> taken = {"FORMAT"};
    for (const std::string& sample : samples) {
        std::string base = sample.empty() ? "_" : sample;
        // No blank or control byte: a NUL would end the name where htslib reads it, and two
        // names would then be one.
        for (char& c : base)
            if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F') c = '_';
        std::string name = base;
        // Cleaning can make two names equal: "a b" and "a_b" become a_b and a_b_2. The number
        // rises until the name is free, also of names that came with such an ending.
        for (int n = 2; taken.count(name) != 0; ++n) name = base + "_" + std::to_string(n);
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

using Site = std::tuple<std::size_t, std::size_t, std::string, std::string>;  // contig, POS, REF,
                                                                              // ALT

// What the VCF says of one sample at a site: the reads at the change's place, and the change.
struct SampleAtSite {
    std::uint32_t depth = 0, reference = 0, allele = 0;
    bool real = false, strand_bias = false;
};

// Gathers what the samples calling one site real have in common; the counts are not kept here but
// read from the pileups when the record is written.
struct SiteRecord {
    Change change;         // as the first sample to call it real shows it
    std::size_t gene = 0;  // in the run's genes
    double best_p = 1;
    std::map<std::size_t, bool> strand_bias;  // of each sample calling it real
};

// The samples and genes of the run's alleles, in their order.
struct Layout {
    std::vector<std::string> samples;
    std::vector<Contig> contigs;
    std::map<std::string, std::size_t, std::less<>> sample_of, gene_of;
    // By sample and gene, the alleles.
    std::map<std::pair<std::size_t, std::size_t>, const GeneAlleles*> alleles;
};

Layout layout_of(const RunReport& report) {
    Layout out;
    for (const GeneAlleles& gene : report.alleles) {
        // The size before insertion is the new sample's number, so numbers follow first appearance
        // and match the positions in samples; the genes work the same way.
        const auto [s, new_sample] = out.sample_of.emplace(gene.sample, out.samples.size());
        if (new_sample) out.samples.push_back(gene.sample);
        const auto [g, new_gene] = out.gene_of.emplace(gene.gene_id, out.contigs.size());
        if (new_gene) out.contigs.push_back({gene.gene_id, "", gene.gene.size()});
        // Points into report.alleles, so that vector must not change while the layout is in use.
        out.alleles[{s->second, g->second}] = &gene;
    }
    if (report.alleles.empty()) {
        // Before any sample's reads are counted: the run's samples and genes as its files and
        // tracks know them, no record.
        std::vector<std::string> files;
        for (const ReportedFile& f : report.files) files.push_back(f.name);
        for (const Sample& sample : samples_of(files)) out.samples.push_back(sample.name);
        for (const GeneTrack& track : report.tracks) {
            // The last entry of slice_starts serves as the contig's length, so a track without
            // entries has no length to give.
            if (track.slice_starts.empty()) continue;
            const auto [g, fresh] = out.gene_of.emplace(track.gene_id, out.contigs.size());
            if (fresh) out.contigs.push_back({track.gene_id, "", track.slice_starts.back()});
        }
    }
    name_contigs(out.contigs);
    return out;
}

// The sites some sample calls real, in the contigs' order and then by place, the order VCF wants.
std::map<Site, SiteRecord> real_sites(const Layout& layout) {
    // The map's key order is the record order: contig number, POS, REF, ALT. The index writer
    // relies on records of one contig standing together.
    std::map<Site, SiteRecord> sites;
    for (const auto& [key, gene] : layout.alleles)
        for (const AlleleCall& call : gene->calls) {
            if (!call.verdict.real) continue;
            VcfAllele allele;
            const Change& c = call.change;
            // A change without a VCF form makes no site.
            if (!vcf_allele(gene->gene, c.start, c.end, c.bases, allele)) continue;
            // Samples whose calls trim to the same alleles meet in one record, and the first of
            // them supplies its Change.
            const auto [at, fresh] =
                sites.try_emplace({key.second, allele.pos, allele.ref, allele.alt});
            SiteRecord& record = at->second;
            if (fresh) record = {c, key.second, 1, {}};
            record.best_p = std::min(record.best_p, call.verdict.error_tail.p);
            // The key itself records that this sample calls the allele real, whatever the value;
            // sample_at looks for it to tell real from merely seen.
            record.strand_bias[key.first] = call.verdict.strand_bias;
        }
    return sites;
}

// One sample at a site: the reads at the change's place in its pileup, and the change's reads
// there, whether or not they reach the floor.
SampleAtSite sample_at(const GeneAlleles* gene, const SiteRecord& record, std::size_t sample) {
    SampleAtSite out;
    // Without a pileup the counts stay zero, which genotype_of then writes as not covered.
    if (!gene || !gene->pileup || gene->gene.empty()) return out;
    const GenePileup& pileup = *gene->pileup;
    // An insertion after the last base starts at the gene's length, one past the final position,
    // so it is counted at the last base.
    const PositionCounts& place =
        pileup.positions[std::min<std::size_t>(record.change.start, gene->gene.size() - 1)];
    out.depth = place.depth;
    // The pileup lists changes beyond the called ones; if this one is not among them, the sample's
    // allele count stays 0.
    for (const auto& [change, counts] : pileup.changes)
        if (change == record.change) out.allele = counts.reads;
    // Needs out.allele already set, since the change's own reads enter into the reference count.
    out.reference = reference_reads_beside(record.change, out.allele, place);
    const auto real = record.strand_bias.find(sample);
    out.real = real != record.strand_bias.end();
    out.strand_bias = out.real && real->second;
    return out;
}

// htslib looks up each tag in the header by its ID, so a tag that append_record writes must be
// declared here with a matching type and number of values.
constexpr std::string_view kMetaLines[] = {
    R"v(##FILTER=<ID=StrandBias,Description="In every sample that calls it real its reads lie on the strands unlike the reference's (two-sided Fisher test)">)v",
    R"v(##INFO=<ID=DP,Number=1,Type=Integer,Description="Reads spanning the place in all samples">)v",
    R"v(##INFO=<ID=AD,Number=R,Type=Integer,Description="Reference and allele reads in all samples">)v",
    R"v(##INFO=<ID=AF,Number=A,Type=Float,Description="Allele reads over DP">)v",
    R"v(##INFO=<ID=PV,Number=A,Type=String,Description="Smallest p of the allele's reads against sequencing errors of their base qualities, exact (QUAL is -10log10 of it, capped)">)v",
    R"v(##FORMAT=<ID=GT,Number=1,Type=String,Description="Of pooled reads, not a diploid genotype: 1/1 when the sample calls the allele real in most of its reads, 0/1 when in fewer (wild type and allele mixed), 0/0 when its reads cover the place without a real allele, ./. when none covers it">)v",
    R"v(##FORMAT=<ID=AD,Number=R,Type=Integer,Description="Reference and allele reads">)v",
    R"v(##FORMAT=<ID=DP,Number=1,Type=Integer,Description="Reads spanning the place">)v",
    R"v(##FORMAT=<ID=AF,Number=A,Type=Float,Description="Allele reads over DP">)v",
};

// Lets unique_ptr release an htslib object through the library's own destroy function, also when
// an exception leaves the renderer.
struct FreeHeader {
    void operator()(bcf_hdr_t* h) const { bcf_hdr_destroy(h); }
};
struct FreeRecord {
    void operator()(bcf1_t* r) const { bcf_destroy(r); }
};

std::unique_ptr<bcf_hdr_t, FreeHeader> header_of(const RunReport& report, const Layout& layout,
                                                 const std::vector<std::string>& columns) {
    std::unique_ptr<bcf_hdr_t, FreeHeader> header(bcf_hdr_init("w"));
    if (!header) throw std::bad_alloc();
    const auto append = [&](const std::string& line) {
        if (bcf_hdr_append(header.get(), line.c_str()) != 0)
            throw std::runtime_error("无法写入VCF文件头：" + line);
    };
    append("##source=genestitch");
    if (!report.reference.empty()) append("##reference=" + report.reference);
    for (const Contig& c : layout.contigs) {
        std::string line = "##contig=<ID=" + c.id + ",length=" + std::to_string(c.length);
        // A contig whose name had to differ from the gene ID carries that ID as its description,
        // so the gene can still be recognised.
        if (c.id != c.gene_id) line += ",Description=" + quoted_value(c.gene_id);
        append(line + ">");
    }
    for (const std::string_view line : kMetaLines) append(std::string(line));
    for (const std::string& column : columns)
        if (bcf_hdr_add_sample(header.get(), column.c_str()) != 0)
            throw std::runtime_error("无法写入VCF样品列：" + column);
    // Must follow the last added line and column: syncing brings the header's lookup tables up to
    // date before records resolve contigs, filters and samples through them.
    if (bcf_hdr_sync(header.get()) != 0) throw std::runtime_error("无法写入VCF文件头");
    return header;
}

// Turns a p into a Phred score, so 0.001 gives 30 unless the cap is lower. A p of 0 has no finite
// logarithm and takes the cap directly.
double quality_of(double p) {
    const double phred = p > 0 ? -10 * std::log10(p) : kHighestQuality;
    return std::clamp(phred, 0.0, kHighestQuality);
}

// Coverage is tested first, so an uncovered sample reads as missing and not as wild type.
// append_record takes the digits at places 0 and 2, so the texts must keep this three-character
// shape.
const char* genotype_of(const SampleAtSite& s) {
    if (s.depth == 0) return "./.";
    if (!s.real) return "0/0";
    return s.allele >= kWholeSampleFraction * s.depth ? "1/1" : "0/1";
}

void append_record(bcf_hdr_t* header, bcf1_t* record, const Layout& layout, const Site& site,
                   const SiteRecord& r, std::string& out) {
    // One record object serves all sites, and clearing it keeps a former site's fields out of this
    // one.
    bcf_clear(record);
    record->rid = bcf_hdr_name2id(header, layout.contigs[std::get<0>(site)].id.c_str());
    // htslib counts positions from 0 and adds the 1 back when it formats the line, while Site
    // holds the 1-based POS.
    record->pos = static_cast<hts_pos_t>(std::get<1>(site) - 1);
    const std::string alleles = std::get<2>(site) + "," + std::get<3>(site);
    bcf_update_alleles_str(header, record, alleles.c_str());
    record->qual = static_cast<float>(quality_of(r.best_p));
    // One caller without bias is enough for PASS. all_of is true for an empty map, but real_sites
    // enters at least one caller per site.
    const bool biased = std::all_of(r.strand_bias.begin(), r.strand_bias.end(),
                                    [](const auto& s) { return s.second; });
    int filter = bcf_hdr_id2int(header, BCF_DT_ID, biased ? "StrandBias" : "PASS");
    bcf_update_filter(header, record, &filter, 1);
    const std::size_t samples = layout.samples.size();
    std::vector<SampleAtSite> at(samples);
    std::int32_t depth = 0, reference = 0, allele = 0;
    for (std::size_t s = 0; s < samples; ++s) {
        const auto gene = layout.alleles.find({s, r.gene});
        // A sample without alleles for this gene gets a null pointer and so zero counts, which
        // keeps its column in place.
        at[s] = sample_at(gene == layout.alleles.end() ? nullptr : gene->second, r, s);
        depth += static_cast<std::int32_t>(at[s].depth);
        reference += static_cast<std::int32_t>(at[s].reference);
        allele += static_cast<std::int32_t>(at[s].allele);
    }
    const std::int32_t depths[] = {reference, allele};
    bcf_update_info_int32(header, record, "DP", &depth, 1);
    bcf_update_info_int32(header, record, "AD", depths, 2);
    // Pooled over the samples rather than averaged: 40 of 100 reads and 5 of 50 give 45 / 150 =
    // 0.3. Zero depth gives 0 instead of a division by zero.
    const float share = depth ? static_cast<float>(allele) / static_cast<float>(depth) : 0;
    bcf_update_info_float(header, record, "AF", &share, 1);
    // A p too small to tell is given as the bound it lies below.
    std::string p = r.best_p > 0 ? "" : "<";
    p += formatted("%.3g", r.best_p > 0 ? r.best_p : kNegligibleTail);
    bcf_update_info_string(header, record, "PV", p.c_str());
    if (samples > 0) {
        std::vector<std::string> genotypes(samples);
        std::vector<const char*> genotype_texts(samples);
        std::vector<std::int32_t> ad, dp;
        std::vector<float> af;
        for (std::size_t s = 0; s < samples; ++s) {
            genotypes[s] = genotype_of(at[s]);
            genotype_texts[s] = genotypes[s].c_str();
            // An uncovered sample gets missing values, as zeros would read like a measured
            // absence.
            const bool covered = at[s].depth > 0;
            // AD takes two entries per sample, reference before allele, and DP and AF one each.
            // htslib divides the array length by the sample count, so a skipped entry would shift
            // the later columns.
            ad.push_back(covered ? static_cast<std::int32_t>(at[s].reference) : bcf_int32_missing);
            ad.push_back(covered ? static_cast<std::int32_t>(at[s].allele) : bcf_int32_missing);
            dp.push_back(covered ? static_cast<std::int32_t>(at[s].depth) : bcf_int32_missing);
            float f;
            if (covered)
                f = static_cast<float>(at[s].allele) / static_cast<float>(at[s].depth);
            else
                bcf_float_set_missing(f);
            af.push_back(f);
        }
        std::vector<std::int32_t> gt;
        for (std::size_t s = 0; s < samples; ++s) {
            const std::string& g = genotypes[s];
            // Each sample adds two allele numbers. For 0/1 the characters at 0 and 2 become the
            // numbers 0 and 1, which htslib packs with the unphased mark; a missing genotype needs
            // its own code, not a digit.
            if (g == "./.") {
                gt.push_back(bcf_gt_missing);
                gt.push_back(bcf_gt_missing);
            } else {
                gt.push_back(bcf_gt_unphased(g[0] - '0'));
                gt.push_back(bcf_gt_unphased(g[2] - '0'));
            }
        }
        // VCF wants GT ahead of the other FORMAT fields, so it is set first.
        bcf_update_genotypes(header, record, gt.data(), static_cast<int>(gt.size()));
        bcf_update_format_int32(header, record, "AD", ad.data(), static_cast<int>(ad.size()));
        bcf_update_format_int32(header, record, "DP", dp.data(), static_cast<int>(dp.size()));
        bcf_update_format_float(header, record, "AF", af.data(), static_cast<int>(af.size()));
    }
    // htslib allocates the buffer and leaves it to the caller, hence the free on both the failing
    // and the normal way out. The formatted text already ends with a line break.
    kstring_t text = {0, 0, nullptr};
    if (vcf_format(header, record, &text) != 0) {
        free(text.s);
        throw std::runtime_error("无法写入VCF记录");
    }
    out.append(text.s, text.l);
    free(text.s);
}

}  // namespace

std::string render_variant_file(const RunReport& report) {
    const Layout layout = layout_of(report);
    const std::vector<std::string> columns = column_names(layout.samples);
    auto header = header_of(report, layout, columns);
    kstring_t text = {0, 0, nullptr};
    // The 0 asks for the header as VCF text rather than the BCF form.
    if (bcf_hdr_format(header.get(), 0, &text) != 0) {
        free(text.s);
        throw std::runtime_error("无法写入VCF文件头");
    }
    std::string out(text.s, text.l);
    free(text.s);
    std::unique_ptr<bcf1_t, FreeRecord> record(bcf_init());
    if (!record) throw std::bad_alloc();
    for (const auto& [site, r] : real_sites(layout))
        append_record(header.get(), record.get(), layout, site, r, out);
    return out;
}

namespace {

// Appends an integer with its lowest byte first, whatever the machine's own byte order, as the
// index format requires: 258 as a 32-bit value becomes the bytes 2, 1, 0, 0.
template <typename T>
void put(std::string& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

// A record line's contig, 0-based start and the end its REF reaches.
struct RecordPlace {
    std::string_view contig;
    std::int64_t begin = 0, end = 0;
};
// Cuts out the first four columns, of which CHROM, POS and REF are used. POS 5 with REF ACG gives
// begin 4 and end 7, so a deletion is indexed over all the bases it removes.
RecordPlace place_of(std::string_view line) {
    std::string_view fields[4];
    for (std::string_view& f : fields) {
        const std::size_t tab = line.find('\t');
        f = line.substr(0, tab);
        line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
    // strtoll stops at a terminating NUL, which a view into the line does not have, so the field
    // is copied.
    const std::int64_t pos = std::strtoll(std::string(fields[1]).c_str(), nullptr, 10);
    return {fields[0], pos - 1, pos - 1 + static_cast<std::int64_t>(fields[3].size())};
}

// The tabix header for VCF: sequence names in column 1, positions in column 2, '#' lines skipped.
std::string tabix_header(const std::vector<std::string>& names) {
    std::string out("TBI\1", 4);
    std::string joined;
    // Each name keeps its closing NUL, and the size written before the names counts these too.
    for (const std::string& n : names) joined += n + '\0';
    put<std::int32_t>(out, static_cast<std::int32_t>(names.size()));
    for (const std::int32_t field : {2, 1, 2, 0, static_cast<std::int32_t>('#'), 0})
        put<std::int32_t>(out, field);
    put<std::int32_t>(out, static_cast<std::int32_t>(joined.size()));
    return out + joined;
}

}  // namespace

// Goes through the text twice: first for the contig names, whose number the index needs at the
// outset, then to write the lines and note where each record lies. The index file comes second
// because its bytes are filled in while the data file is written.
void write_compressed_variant_file(const Workspace& files, std::string_view vcf) {
    std::vector<std::string> names;
    for (std::string_view rest = vcf; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::string_view contig = place_of(line).contig;
        // Compares with the last name alone, which is enough as long as a contig's records stand
        // together; otherwise the name would be listed again.
        if (names.empty() || names.back() != contig) names.emplace_back(contig);
    }
    AlignmentIndex index(names.size());
    std::string index_bytes;
    files.replace_whole(kCompressedVariantFileName, [&](OutputFile& out) {
        BgzfOutput bgzf(out);
        std::size_t reference = 0;
        for (std::string_view rest = vcf; !rest.empty();) {
            const std::size_t end = rest.find('\n');
            // Unlike in the first pass, the line keeps its break, so the compressed file holds
            // exactly the text passed in.
            const std::string_view line =
                rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
            rest.remove_prefix(line.size());
            // Taken before the write, and again after it when the record is added, so the two
            // offsets enclose the record's bytes.
            const std::uint64_t start = bgzf.block_offset();
            bgzf.write(line);
            // Header lines are written like the rest but have no place to index.
            if (line.front() == '#') continue;
            // The names were collected from these same lines in this order, so stepping forward
            // reaches the record's contig without a search.
            const RecordPlace place = place_of(line);
            while (names[reference] != place.contig) ++reference;
            index.add(reference, place.begin, place.end, start, bgzf.block_offset());
        }
        bgzf.finish();
        // Block offsets are turned into file offsets after finish, once the output is complete,
        // and while bgzf still exists to answer for them.
        const std::string per_reference =
            index.bytes([&](std::uint64_t offset) { return bgzf.file_offset(offset); });
        // BAI's own magic and count give way to tabix's header; what follows is the same.
        index_bytes = tabix_header(names) + per_reference.substr(8);
    });
    // Tabix indexes are themselves BGZF-compressed, so the bytes go through the same kind of
    // output as the data.
    files.replace_whole(kVariantIndexName, [&](OutputFile& out) {
        BgzfOutput bgzf(out);
        bgzf.write(index_bytes);
        bgzf.finish();
    });
}

}  // namespace genestitch
