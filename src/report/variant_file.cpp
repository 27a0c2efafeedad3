#include "report/variant_file.hpp"

#include <algorithm>
#include <map>
#include <tuple>

#include "report/number_text.hpp"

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

std::string contig_of(std::string_view gene_id) {
    return std::string(gene_id.substr(0, gene_id.find_first_of(" \t")));
}

struct Call {
    std::map<std::string, MutationEvidence> by_file;
    double best_p = 1;
};

}  // namespace

std::string render_variant_file(const RunReport& report) {
    PassKind last = PassKind::first;
    for (const GeneTrack& t : report.tracks)
        if (t.pass == PassKind::verification) last = PassKind::verification;
    std::vector<std::string> files;
    for (const ReportedFile& f : report.files) files.push_back(f.name);
    std::map<std::string, std::size_t> contig_number;          // in the reference's order
    std::vector<std::pair<std::string, std::size_t>> contigs;  // name, length
    // By contig number, then position: the order VCF wants.
    std::map<std::tuple<std::size_t, std::size_t, std::string, std::string>, Call> calls;
    for (const GeneTrack& t : report.tracks) {
        if (t.pass != last || t.slice_starts.empty()) continue;
        const std::string contig = contig_of(t.gene_id);
        const auto [at, fresh] = contig_number.emplace(contig, contigs.size());
        if (fresh) contigs.emplace_back(contig, t.slice_starts.back());
        for (const ReportedMutation& m : t.mutations) {
            VcfAllele allele;
            if (!is_real(m.evidence.verdict()) ||
                !vcf_allele(t.cds, m.cds_begin, m.cds_end, m.sequence, allele))
                continue;
            Call& call = calls[{at->second, allele.pos, allele.ref, allele.alt}];
            call.by_file[t.file_name] = m.evidence;
            call.best_p = std::min(call.best_p, m.evidence.p_value());
        }
    }
    std::string out = "##fileformat=VCFv4.2\n##source=genestitch\n";
    if (!report.reference.empty()) out += "##reference=" + report.reference + "\n";
    for (const auto& [contig, length] : contigs)
        out += "##contig=<ID=" + contig + ",length=" + std::to_string(length) + ">\n";
    out +=
        "##INFO=<ID=DP,Number=1,Type=Integer,Description=\"Reads at the place in all files: "
        "mutant and reference\">\n"
        "##INFO=<ID=AD,Number=R,Type=Integer,Description=\"Reference and mutant reads in all "
        "files\">\n"
        "##INFO=<ID=AF,Number=A,Type=Float,Description=\"Mutant reads over DP\">\n"
        "##INFO=<ID=PV,Number=A,Type=Float,Description=\"Smallest binomial p of the mutant reads "
        "against sequencing errors\">\n"
        "##FORMAT=<ID=AD,Number=R,Type=Integer,Description=\"Reference and mutant reads\">\n"
        "##FORMAT=<ID=DP,Number=1,Type=Integer,Description=\"Reads at the place\">\n"
        "##FORMAT=<ID=AF,Number=A,Type=Float,Description=\"Mutant reads over DP\">\n"
        "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
    for (const std::string& file : files) out += "\t" + file;
    out += "\n";
    for (const auto& [site, call] : calls) {
        const std::string& contig = contigs[std::get<0>(site)].first;
        long long mutant = 0, reference = 0;
        for (const auto& [file, e] : call.by_file) {
            mutant += e.mutant;
            reference += e.reference;
        }
        const long long depth = mutant + reference;
        out += contig + "\t" + std::to_string(std::get<1>(site)) + "\t.\t" + std::get<2>(site) +
               "\t" + std::get<3>(site) + "\t.\tPASS\tDP=" + std::to_string(depth) +
               ";AD=" + std::to_string(reference) + "," + std::to_string(mutant) + ";AF=" +
               formatted("%.4f",
                         depth ? static_cast<double>(mutant) / static_cast<double>(depth) : 0) +
               ";PV=" + formatted("%.3g", call.best_p) + "\tAD:DP:AF";
        for (const std::string& file : files) {
            const auto found = call.by_file.find(file);
            if (found == call.by_file.end()) {
                out += "\t.:.:.";
                continue;
            }
            const MutationEvidence& e = found->second;
            out += "\t" + std::to_string(e.reference) + "," + std::to_string(e.mutant) + ":" +
                   std::to_string(e.depth()) + ":" + formatted("%.4f", e.fraction());
        }
        out += "\n";
    }
    return out;
}

}  // namespace genestitch
