#include "report/mutation_summary.hpp"

#include <iterator>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "report/number_text.hpp"
#include "report/samples.hpp"

namespace genestitch {

namespace {

// A field never holds a tab or a line end, which would break the table's rows.
std::string field(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

// Per mutation key, the numbers of the track's records that hold it ("2,5-7"), from one pass
// over the records: a deep gene has thousands of them.
std::unordered_map<std::string_view, std::string> records_by_key(const GeneTrack& track) {
    std::unordered_map<std::string_view, std::vector<std::size_t>> numbers;
    for (std::size_t r = 0; r < track.records.size(); ++r)
        for (const std::string& key : track.records[r].mutation_keys) numbers[key].push_back(r + 1);
    std::unordered_map<std::string_view, std::string> out;
    for (const auto& [key, list] : numbers) {
        std::string& text = out[key];
        for (std::size_t i = 0; i < list.size();) {
            std::size_t j = i;
            while (j + 1 < list.size() && list[j + 1] == list[j] + 1) ++j;
            if (!text.empty()) text += ',';
            text += std::to_string(list[i]);
            if (j > i) {
                text += '-';
                text += std::to_string(list[j]);
            }
            i = j + 1;
        }
    }
    return out;
}

// Per summed mutation, the record numbers of each file that hold it: "2,5-7", or with several
// files "a_1.fq: 2,5-7；a_2.fq: 3".
std::vector<std::string> records_by_mutation(const SampleGene& gene, const SampleMutations& sum) {
    std::vector<std::string> out(sum.mutations.size());
    const bool several_files = gene.tracks.size() > 1;
    for (std::size_t f = 0; f < gene.tracks.size(); ++f) {
        const GeneTrack& track = *gene.tracks[f];
        const auto records = records_by_key(track);
        for (std::size_t i = 0; i < track.mutations.size(); ++i) {
            if (!track.mutations[i].searched) continue;  // in no record
            const auto found = records.find(track.mutations[i].key);
            if (found == records.end()) continue;
            std::string& text = out[sum.place[f][i]];
            if (!text.empty()) text += "；";
            text += several_files ? track.file_name + ": " + found->second : found->second;
        }
    }
    return out;
}

}  // namespace

std::string render_mutation_summary(const RunReport& report) {
    std::string out =
        "\xEF\xBB\xBF"
        "样品\t基因\t文件\t切片长度\t切片写法\tHGVS c.\tHGVS p.\t影响\t突变reads\t参考reads\t深度\t"
        "比例\tp\t结论\t包含该突变的记录\n";
    const std::vector<Sample> samples = samples_of(report);
    for (const SampleGene& gene : genes_by_sample(report, samples)) {
        const SampleMutations sum = summed_mutations(gene);
        if (sum.mutations.empty()) continue;
        const std::vector<std::string> records = records_by_mutation(gene, sum);
        const Sample& sample = samples[gene.sample];
        for (std::size_t i = 0; i < sum.mutations.size(); ++i) {
            const ReportedMutation& m = sum.mutations[i];
            const MutationEvidence& e = m.evidence;
            const std::string fields[] = {
                field(sample.name),
                field(gene.gene_id),
                field(files_text(sample)),
                std::to_string(gene.k),
                field(m.key + "@" + m.sequence),
                field(m.notation.dna),
                field(m.notation.protein),
                std::string(effect_label(m.notation.effect)),
                std::to_string(e.mutant),
                std::to_string(e.reference),
                std::to_string(e.depth()),
                formatted("%.4f", e.fraction()),
                formatted("%.3g", e.p_value()),
                std::string(verdict_label(e.verdict())) + std::string(search_note(m)),
                field(records[i])};
            for (const std::string& f : fields) {
                out += f;
                out += &f == &fields[std::size(fields) - 1] ? '\n' : '\t';
            }
        }
    }
    return out;
}

}  // namespace genestitch
