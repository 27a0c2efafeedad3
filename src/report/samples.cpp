/*
 * Regroups a report's per-file tracks by sample. samples_of settles which files belong together,
 * genes_by_sample gathers their tracks per gene and slice length, and summed_mutations merges the
 * mutations of one such group into a single list with summed evidence and a matrix of shared
 * carriers. The groups hold pointers and views into the report, so the report must outlive them
 * and its tracks must stay where they are.
 */
#include "report/samples.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace genestitch {

std::vector<Sample> samples_of(const RunReport& report) {
    std::vector<std::string> files;
    for (const ReportedFile& f : report.files) files.push_back(f.name);
    std::vector<Sample> samples = samples_of(files);
    // Seeded with the listed files, the set admits an unlisted track file once, so a file with
    // many tracks still becomes one sample.
    std::set<std::string_view> listed(files.begin(), files.end());
    for (const GeneTrack& track : report.tracks)
        if (listed.insert(track.file_name).second)
            samples.push_back({track.file_name, {track.file_name}});
    return samples;
}

std::string files_text(const Sample& sample) {
    std::string out;
    for (const std::string& file : sample.files) {
        if (!out.empty()) out += " + ";
        out += file;
    }
    return out;
}

std::vector<SampleGene> genes_by_sample(const RunReport& report,
                                        const std::vector<Sample>& samples) {
    std::unordered_map<std::string_view, std::size_t> sample_of_file;
    for (std::size_t s = 0; s < samples.size(); ++s)
        for (const std::string& file : samples[s].files) sample_of_file.emplace(file, s);
    std::vector<SampleGene> out;
    std::map<std::tuple<std::size_t, std::string_view, int>, std::size_t> place;
    for (const GeneTrack& track : report.tracks) {
        const auto found = sample_of_file.find(track.file_name);
        // A track whose file belongs to none of the given samples is left out.
        if (found == sample_of_file.end()) continue;
        // Maps sample, gene and k to an index in out. An index stays valid when out grows, where a
        // pointer to an element would not.
        const auto [at, fresh] = place.emplace(
            std::tuple(found->second, std::string_view(track.gene_id), track.k), out.size());
        if (fresh) out.push_back({found->second, track.gene_id, track.k, track.pass, {}});
        out[at->second].tracks.push_back(&track);
    }
    return out;
}

SampleMutations summed_mutations(const SampleGene& gene) {
    SampleMutations out;
    std::unordered_map<std::string, std::size_t> place;  // "key@text"
    for (const GeneTrack* track : gene.tracks) {
        std::vector<std::size_t>& places = out.place.emplace_back();
        for (const ReportedMutation& m : track->mutations) {
            const auto [at, fresh] =
                place.try_emplace(m.key + "@" + m.sequence, out.mutations.size());
            if (fresh) {
                out.mutations.push_back(m);
                // The copy brings its own track's counts, which the sum below adds again, so they
                // are cleared first: files with 12 and 30 mutant reads then give 42.
                out.mutations.back().evidence = {};
            }
            ReportedMutation& sum = out.mutations[at->second];
            sum.evidence = {sum.evidence.mutant + m.evidence.mutant,
                            sum.evidence.reference + m.evidence.reference};
            places.push_back(at->second);
        }
    }
    const std::size_t n = out.mutations.size();
    out.together.assign(n * n, 0);
    // Counting by fragment needs the fragments of each file; one file without them, or a single
    // track, falls back to adding up the tracks' own matrices.
    out.by_fragments = gene.tracks.size() > 1 &&
                       std::all_of(gene.tracks.begin(), gene.tracks.end(),
                                   [](const GeneTrack* track) { return track->fragments_kept; });
    if (out.by_fragments) {
        std::unordered_map<std::string_view, std::vector<std::size_t>> by_fragment;
        for (std::size_t f = 0; f < gene.tracks.size(); ++f)
            for (const GeneTrack::CarryingRead& read : gene.tracks[f]->carrying_reads) {
                std::vector<std::size_t>& held = by_fragment[read.fragment];
                for (const std::uint16_t m : read.mutations) {
                    const std::size_t i = out.place[f][m];
                    // A mutation seen in both mates counts once for the fragment. If one mate
                    // carries 0 and the other 0 and 1, held is {0, 1} and the cells (0,0), (0,1),
                    // (1,0) and (1,1) each gain one.
                    if (std::find(held.begin(), held.end(), i) == held.end()) held.push_back(i);
                }
            }
        for (const auto& [fragment, held] : by_fragment)
            for (const std::size_t a : held)
                for (const std::size_t b : held) ++out.together[a * n + b];
        return out;
    }
    for (std::size_t f = 0; f < gene.tracks.size(); ++f) {
        const GeneTrack& track = *gene.tracks[f];
        const std::size_t m = track.mutations.size();
        // A track whose matrix does not match its mutation count adds no pairs, as its cells could
        // not be indexed.
        if (track.together.size() != m * m) continue;
        // Moves each cell from the track's numbering to the merged one: with n = 5 and places {3,
        // 0}, the track's cell (0, 1) is added at 3 * 5 + 0 = 15.
        for (std::size_t a = 0; a < m; ++a)
            for (std::size_t b = 0; b < m; ++b)
                out.together[out.place[f][a] * n + out.place[f][b]] += track.together[a * m + b];
    }
    return out;
}

}  // namespace genestitch
