#include "reads/clean_data_reader.hpp"

#include "text/line_reader.hpp"

namespace genestitch {

std::vector<GeneGroup> group_by_gene(const HitReads& hits,
                                     const std::vector<std::uint32_t>& entries) {
    std::vector<GeneGroup> groups;
    std::vector<std::int64_t> group_of;
    for (std::uint32_t e : entries) {
        const std::uint32_t gene = hits[e].gene;
        if (gene >= group_of.size()) group_of.resize(gene + 1, -1);
        if (group_of[gene] < 0) {
            group_of[gene] = static_cast<std::int64_t>(groups.size());
            groups.push_back({gene, {}});
        }
        groups[static_cast<std::size_t>(group_of[gene])].entries.push_back(e);
    }
    return groups;
}

CleanDataFile read_clean_data(Session& session, std::unique_ptr<ByteSource> input,
                              HitCollector& collector, bool extract_only) {
    CleanDataFile file;
    file.name = input->name();
    LineReader lines(std::move(input));
    const LineReader::Result ended = collector.collect(lines, file.hits, &session);
    file.reads = collector.reads_seen();
    file.reverse_only = collector.reverse_only_reads();
    session.progress_done();
    if (ended == LineReader::Result::bad_encoding) session.stop_not_utf8(file.name);
    if (ended == LineReader::Result::damaged) session.stop_damaged_input(file.name);
    if (!extract_only) {
        session.report(session.last_stamp() + " 请耐心等候…………", " 请耐心等候…………");
    }
    for (std::uint32_t e = 0; e < file.hits.size(); ++e)
        if (file.hits[e].linked) file.linked.push_back(e);
    const std::string count = std::to_string(file.linked.size());
    session.say("基于参考序列在" + file.name + "中搜索到clean reads" + count + "条");
    return file;
}

}  // namespace genestitch
