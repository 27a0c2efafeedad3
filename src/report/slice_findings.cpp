/*
 * Compares the mutations found through slices with the alleles called on each sample's pileup, and
 * turns real findings at a gene's ends into changes. slice_findings builds a lookup by sample and
 * gene for one pass, slices_only filters one gene's findings against its calls, and changed_ends
 * narrows those to the ends. add_changed_ends writes the outcome into report.alleles, which must
 * therefore already be filled.
 */
#include "report/slice_findings.hpp"

#include <algorithm>
#include <set>

#include "report/samples.hpp"

namespace genestitch {

PassKind last_pass(const RunReport& report) {
    PassKind last = PassKind::first;
    // One verification track settles it wherever it stands in the list; a report without tracks
    // gives the first pass.
    for (const GeneTrack& track : report.tracks)
        if (track.pass == PassKind::verification) last = PassKind::verification;
    return last;
}

SliceFindingsOf slice_findings(const RunReport& report, PassKind pass) {
    SliceFindingsOf out;
    const std::vector<Sample> samples = samples_of(report);
    for (const SampleGene& gene : genes_by_sample(report, samples)) {
        if (gene.pass != pass) continue;
        SliceFindings& found = out[{samples[gene.sample].name, std::string(gene.gene_id)}];
        if (!gene.tracks.empty()) found.cds = gene.tracks.front()->cds;
        // The temporary lives until the loop ends, so its mutations can be moved out. When two
        // texts have the same HGVS c., the later one replaces the earlier.
        for (ReportedMutation& m : summed_mutations(gene).mutations)
            found.by_dna.insert_or_assign(m.notation.dna, std::move(m));
    }
    return out;
}

namespace {

bool at_an_end(const ReportedMutation& m, std::size_t gene_length) {
    return m.cds_begin == 0 || m.cds_end == gene_length;
}

}  // namespace

std::vector<const ReportedMutation*> slices_only(const GeneAlleles& gene,
                                                 const SliceFindings& found,
                                                 const GeneticCode& code) {
    // Holds the notation of each call, real or not, so a finding the pileup lists but rejects is
    // not offered as the slices' own.
    std::set<std::string> shown;
    for (const AlleleCall& call : gene.calls)
        shown.insert(notation_of(gene, call.change, code).dna);
    // At an end, an allele the pileup shows at under half the text's share is the part of it the
    // placement kept, and the text is what the reads hold.
    const auto spans_a_real_allele = [&](const ReportedMutation& m) {
        // The share matters at an end alone. There, a text with a fraction of 0.6 is covered by a
        // real allele inside it at a share of 0.3 or more; elsewhere any real allele inside it is
        // enough.
        const bool end = at_an_end(m, gene.gene.size());
        return std::any_of(gene.calls.begin(), gene.calls.end(), [&](const AlleleCall& call) {
            return call.verdict.real && m.cds_begin <= call.change.start &&
                   call.change.end <= m.cds_end &&
                   (!end || call.share >= m.evidence.fraction() / 2);
        });
    };
    std::vector<const ReportedMutation*> out;
    for (const auto& [dna, m] : found.by_dna)
        if (shown.count(dna) == 0 && !spans_a_real_allele(m)) out.push_back(&m);
    return out;
}

namespace {

// A changed end whose text reaches past another's of the same end and span holds it: the
// slices cut it from the same reads, and the shorter is what they show of the gene's end.
bool holds_another(const Change& a, const std::vector<Change>& all) {
    return std::any_of(all.begin(), all.end(), [&](const Change& b) {
        // Lengths must differ strictly, so two equal texts do not remove each other.
        if (&a == &b || a.start != b.start || a.end != b.end || a.bases.size() <= b.bases.size())
            return false;
        // At the start the texts agree next to the gene, on their last bases, and at the end on
        // their first: GGATC at the start holds ATC and is dropped for it.
        return a.start == 0 ? a.bases.ends_with(b.bases) : a.bases.starts_with(b.bases);
    });
}

std::vector<Change> changed_ends(const GeneAlleles& gene, const SliceFindings& found,
                                 const GeneticCode& code) {
    std::vector<Change> out;
    // The findings' positions count along the tracks' CDS, so they mean nothing on a gene with
    // another sequence.
    if (found.cds != gene.gene) return out;
    for (const ReportedMutation* m : slices_only(gene, found, code)) {
        // A finding that replaces no base of the gene is passed over, as is one away from the ends
        // or without a real verdict.
        if (!at_an_end(*m, gene.gene.size()) || m->cds_end <= m->cds_begin ||
            !is_real(m->evidence.verdict()))
            continue;
        out.push_back({ChangeKind::complex, static_cast<std::uint32_t>(m->cds_begin),
                       static_cast<std::uint32_t>(m->cds_end), m->sequence});
    }
    std::vector<Change> kept;
    // Tested against the full list rather than kept, so the result does not depend on the order of
    // the findings.
    for (const Change& c : out)
        if (!holds_another(c, out)) kept.push_back(c);
    return kept;
}

}  // namespace

void add_changed_ends(RunReport& report) {
    const SliceFindingsOf findings = slice_findings(report, PassKind::first);
    for (GeneAlleles& gene : report.alleles) {
        const auto found = findings.find({gene.sample, gene.gene_id});
        if (found != findings.end())
            gene.changed_ends = changed_ends(gene, found->second, report.genetic_code);
    }
}

}  // namespace genestitch
