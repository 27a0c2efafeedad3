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

// One sample's mutations of one gene in one pass: the reads of its files summed.
struct SampleRows {
    std::string sample, files, gene_id;
    int k = 0;
    std::vector<ReportedMutation> mutations;             // the evidence summed, in first-seen order
    std::vector<std::string> records;                    // per mutation, the files' record numbers
    std::unordered_map<std::string, std::size_t> place;  // candidate text to its mutation
};

void add_track(SampleRows& rows, const GeneTrack& t, bool several_files) {
    const auto records = records_by_key(t);
    for (const ReportedMutation& m : t.mutations) {
        const auto [place, fresh] =
            rows.place.try_emplace(m.key + "@" + m.sequence, rows.mutations.size());
        const std::size_t i = place->second;
        if (fresh) {
            rows.mutations.push_back(m);
            rows.mutations.back().evidence = {};
            rows.records.emplace_back();
        }
        ReportedMutation& sum = rows.mutations[i];
        sum.evidence = {sum.evidence.mutant + m.evidence.mutant,
                        sum.evidence.reference + m.evidence.reference};
        const auto found = records.find(m.key);
        if (found == records.end()) continue;
        std::string& text = rows.records[i];
        if (!text.empty()) text += "；";
        text += several_files ? t.file_name + ": " + found->second : found->second;
    }
}

// The tracks grouped by sample, gene and pass, in the order they first come.
std::vector<SampleRows> rows_by_sample(const RunReport& report) {
    std::vector<std::string> files;
    for (const ReportedFile& f : report.files) files.push_back(f.name);
    const std::vector<Sample> samples = samples_of(files);
    std::unordered_map<std::string, std::size_t> sample_of_file;
    for (std::size_t s = 0; s < samples.size(); ++s)
        for (const std::string& file : samples[s].files) sample_of_file.emplace(file, s);
    std::vector<SampleRows> out;
    std::map<std::tuple<std::size_t, std::string, int>, std::size_t> place;
    for (const GeneTrack& t : report.tracks) {
        if (t.mutations.empty()) continue;
        const auto found = sample_of_file.find(t.file_name);
        // A file the report has not listed is a sample of its own.
        const std::size_t s =
            found == sample_of_file.end() ? samples.size() + out.size() : found->second;
        const auto [at, fresh] = place.emplace(std::tuple(s, t.gene_id, t.k), out.size());
        if (fresh) {
            SampleRows rows;
            if (s < samples.size()) {
                rows.sample = samples[s].name;
                for (const std::string& file : samples[s].files)
                    rows.files += (rows.files.empty() ? "" : " + ") + file;
            } else {
                rows.sample = rows.files = t.file_name;
            }
            rows.gene_id = t.gene_id;
            rows.k = t.k;
            out.push_back(std::move(rows));
        }
        SampleRows& rows = out[at->second];
        add_track(rows, t, rows.files.find(" + ") != std::string::npos);
    }
    return out;
}

}  // namespace

std::string render_mutation_summary(const RunReport& report) {
    std::string out =
        "\xEF\xBB\xBF"
        "样品\t基因\t文件\t切片长度\t切片写法\tHGVS c.\tHGVS p.\t影响\t突变reads\t参考reads\t深度\t"
        "比例\tp\t结论\t包含该突变的记录\n";
    for (const SampleRows& rows : rows_by_sample(report)) {
        for (std::size_t i = 0; i < rows.mutations.size(); ++i) {
            const ReportedMutation& m = rows.mutations[i];
            const MutationEvidence& e = m.evidence;
            const std::string fields[] = {
                field(rows.sample),
                field(rows.gene_id),
                field(rows.files),
                std::to_string(rows.k),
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
                field(rows.records[i])};
            for (const std::string& f : fields) {
                out += f;
                out += &f == &fields[std::size(fields) - 1] ? '\n' : '\t';
            }
        }
    }
    return out;
}

}  // namespace genestitch
