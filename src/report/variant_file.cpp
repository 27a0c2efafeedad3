#include "report/variant_file.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "method/parameters.hpp"
#include "report/number_text.hpp"
#include "report/samples.hpp"
#include "sample/contig_names.hpp"

namespace genestitch {

bool vcf_allele(std::string_view cds, std::size_t begin, std::size_t end, std::string inserted,
                VcfAllele& out) {
    end = std::min(end, cds.size());
    begin = std::min(begin, end);
    std::string ref(cds.substr(begin, end - begin)), alt = std::move(inserted);
    while (!ref.empty() && !alt.empty() && ref.back() == alt.back()) {
        ref.pop_back();
        alt.pop_back();
    }
    while (!ref.empty() && !alt.empty() && ref.front() == alt.front()) {
        ref.erase(0, 1);
        alt.erase(0, 1);
        ++begin;
    }
    if (ref.empty() && alt.empty()) return false;
    if (ref.empty() || alt.empty()) {
        std::string& bases = ref.empty() ? alt : ref;
        // Leftmost: the indel moves while the base before it equals its last one.
        while (begin > 0 && cds[begin - 1] == bases.back()) {
            bases.insert(bases.begin(), cds[begin - 1]);
            bases.pop_back();
            --begin;
        }
        if (begin > 0) {
            --begin;
            ref.insert(ref.begin(), cds[begin]);
            alt.insert(alt.begin(), cds[begin]);
        } else {  // at the CDS's first base VCF takes the base after the indel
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

// A quoted header value: backslash and quote escaped.
std::string quoted_value(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

struct Contig {
    std::string gene_id;
    std::string id;
    std::size_t length = 0;
};

void name_contigs(std::vector<Contig>& contigs) {
    std::vector<std::string_view> gene_ids;
    for (const Contig& c : contigs) gene_ids.push_back(c.gene_id);
    std::vector<std::string> ids = contig_names(gene_ids);
    for (std::size_t i = 0; i < contigs.size(); ++i) contigs[i].id = std::move(ids[i]);
}

// A sample's name as a column: no tab or line end, and none another sample's.
std::vector<std::string> column_names(const std::vector<Sample>& samples) {
    std::vector<std::string> names;
    std::set<std::string, std::less<>> taken = {"FORMAT"};
    for (const Sample& sample : samples) {
        std::string base = sample.name.empty() ? "_" : sample.name;
        for (char& c : base)
            if (c == '\t' || c == '\n' || c == '\r') c = '_';
        std::string name = base;
        for (int n = 2; taken.count(name) != 0; ++n) name = base + "_" + std::to_string(n);
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

struct Call {
    std::map<std::size_t, MutationEvidence> by_sample;  // the reads of the sample's files summed
    double best_p = 1;
};

using Site =
    std::tuple<std::size_t, std::size_t, std::string, std::string>;  // contig, POS, REF, ALT

// The mutations of the last pass that ran that are real in some sample, by contig number and then
// position, the order VCF wants, and the contigs in the reference's order.
std::map<Site, Call> real_calls(const RunReport& report, const std::vector<Sample>& samples,
                                std::vector<Contig>& contigs) {
    PassKind last = PassKind::first;
    for (const GeneTrack& track : report.tracks)
        if (track.pass == PassKind::verification) last = PassKind::verification;
    std::map<std::string, std::size_t, std::less<>> sample_of_file;
    for (std::size_t s = 0; s < samples.size(); ++s)
        for (const std::string& file : samples[s].files) sample_of_file.emplace(file, s);
    std::map<std::string, std::size_t, std::less<>> contig_number;
    std::map<std::pair<Site, std::size_t>, MutationEvidence> summed;
    for (const GeneTrack& track : report.tracks) {
        if (track.pass != last || track.slice_starts.empty()) continue;
        const auto [at, fresh] = contig_number.emplace(track.gene_id, contigs.size());
        if (fresh) contigs.push_back({track.gene_id, "", track.slice_starts.back()});
        const auto sample = sample_of_file.find(track.file_name);
        if (sample == sample_of_file.end()) continue;
        for (const ReportedMutation& m : track.mutations) {
            VcfAllele allele;
            if (!vcf_allele(track.cds, m.cds_begin, m.cds_end, m.sequence, allele)) continue;
            MutationEvidence& sum =
                summed[{{at->second, allele.pos, allele.ref, allele.alt}, sample->second}];
            sum = {sum.mutant + m.evidence.mutant, sum.reference + m.evidence.reference};
        }
    }
    std::map<Site, Call> calls;
    for (const auto& [place, evidence] : summed) {
        if (!is_real(evidence.verdict())) continue;
        Call& call = calls[place.first];
        call.by_sample[place.second] = evidence;
        call.best_p = std::min(call.best_p, evidence.p_value());
    }
    name_contigs(contigs);
    return calls;
}

constexpr std::string_view kMetaLines =
    "##INFO=<ID=DP,Number=1,Type=Integer,Description=\"Reads at the place in all samples: mutant "
    "and reference\">\n"
    "##INFO=<ID=AD,Number=R,Type=Integer,Description=\"Reference and mutant reads in all "
    "samples\">\n"
    "##INFO=<ID=AF,Number=A,Type=Float,Description=\"Mutant reads over DP\">\n"
    "##INFO=<ID=PV,Number=A,Type=String,Description=\"Smallest binomial p of the mutant reads "
    "against sequencing errors, exact (QUAL is -10log10 of it, capped at 999)\">\n"
    "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Of pooled reads, not a diploid "
    "genotype: 1/1 when at least 90% of the reads at the place carry the change, 0/1 when "
    "fewer do (wild type and mutant mixed), ./. when the sample has no call here\">\n"
    "##FORMAT=<ID=AD,Number=R,Type=Integer,Description=\"Reference and mutant reads\">\n"
    "##FORMAT=<ID=DP,Number=1,Type=Integer,Description=\"Reads at the place\">\n"
    "##FORMAT=<ID=AF,Number=A,Type=Float,Description=\"Mutant reads over DP\">\n";

void write_header(std::string& out, const RunReport& report, const std::vector<Contig>& contigs,
                  const std::vector<std::string>& samples) {
    out += "##fileformat=VCFv4.2\n##source=genestitch\n";
    if (!report.reference.empty()) out += "##reference=" + report.reference + "\n";
    for (const Contig& c : contigs) {
        out += "##contig=<ID=" + c.id + ",length=" + std::to_string(c.length);
        if (c.id != c.gene_id) out += ",Description=" + quoted_value(c.gene_id);
        out += ">\n";
    }
    out += kMetaLines;
    out += "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO";
    // Without a sample there is no FORMAT column either.
    if (!samples.empty()) out += "\tFORMAT";
    for (const std::string& sample : samples) out += "\t" + sample;
    out += "\n";
}

std::string quality_of(double p) {
    const double phred = p > 0 ? -10 * std::log10(p) : kHighestQuality;
    return formatted("%.1f", std::clamp(phred, 0.0, kHighestQuality));
}

std::string sample_column(const MutationEvidence& e) {
    const char* genotype = e.fraction() >= kWholeSampleFraction ? "1/1" : "0/1";
    return std::string(genotype) + ":" + std::to_string(e.reference) + "," +
           std::to_string(e.mutant) + ":" + std::to_string(e.depth()) + ":" +
           formatted("%.4f", e.fraction());
}

void write_record(std::string& out, const std::string& contig, const Site& site, const Call& call,
                  std::size_t samples) {
    long long mutant = 0, reference = 0;
    for (const auto& [sample, e] : call.by_sample) {
        mutant += e.mutant;
        reference += e.reference;
    }
    const long long depth = mutant + reference;
    const double fraction = depth ? static_cast<double>(mutant) / static_cast<double>(depth) : 0;
    out += contig;
    out += "\t" + std::to_string(std::get<1>(site)) + "\t.\t" + std::get<2>(site);
    out += "\t" + std::get<3>(site) + "\t" + quality_of(call.best_p) + "\tPASS";
    out += "\tDP=" + std::to_string(depth);
    out += ";AD=" + std::to_string(reference) + "," + std::to_string(mutant);
    out += ";AF=" + formatted("%.4f", fraction);
    out += ";PV=" + formatted("%.3g", call.best_p);
    if (samples > 0) out += "\tGT:AD:DP:AF";
    for (std::size_t s = 0; s < samples; ++s) {
        const auto found = call.by_sample.find(s);
        out += "\t";
        out += found == call.by_sample.end() ? "./.:.:.:." : sample_column(found->second);
    }
    out += "\n";
}

}  // namespace

std::string render_variant_file(const RunReport& report) {
    std::vector<std::string> files;
    for (const ReportedFile& f : report.files) files.push_back(f.name);
    const std::vector<Sample> samples = samples_of(files);
    std::vector<Contig> contigs;
    const std::map<Site, Call> calls = real_calls(report, samples, contigs);
    std::string out;
    write_header(out, report, contigs, column_names(samples));
    for (const auto& [site, call] : calls)
        write_record(out, contigs[std::get<0>(site)].id, site, call, samples.size());
    return out;
}

}  // namespace genestitch
