#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "report/conclusions.hpp"
#include "report/run_report.hpp"
#include "report/samples.hpp"

namespace genestitch {

// The run's conclusions, worked out once for the page, and each track's among them.
struct Conclusions {
    explicit Conclusions(const RunReport& r)
        : samples(samples_of(r)), all(conclusions_of(r, samples)) {
        for (std::size_t s = 0; s < samples.size(); ++s)
            for (const std::string& file : samples[s].files) sample_of_file.emplace(file, s);
        for (const GeneConclusion& c : all)
            by_gene.emplace(std::tuple(c.sample, std::string_view(c.gene_id), c.k), &c);
    }
    const GeneConclusion* of(const GeneTrack& track) const {
        const auto sample = sample_of_file.find(track.file_name);
        if (sample == sample_of_file.end()) return nullptr;
        const auto found =
            by_gene.find(std::tuple(sample->second, std::string_view(track.gene_id), track.k));
        return found == by_gene.end() ? nullptr : found->second;
    }
    std::vector<Sample> samples;
    std::vector<GeneConclusion> all;
    std::map<std::string_view, std::size_t> sample_of_file;
    std::map<std::tuple<std::size_t, std::string_view, int>, const GeneConclusion*> by_gene;
};

// The page's 结论 table: one row per sample and gene with what 00_结论序列.fa lists of it (the
// first pass where it ran, each sequence's verification), whether the reliable file holds each
// mutant and why not, the real changes in no sequence and the reliable records left out, by why.
// Empty when there is nothing to say.
std::string conclusion_section(const Conclusions& concluded);

}  // namespace genestitch
