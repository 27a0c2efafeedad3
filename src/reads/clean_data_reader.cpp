/*
 * Turns one clean-data source into a CleanDataFile: its hits, its counts, the indices of its
 * linked entries, and what the session says of them. A source is either read through a LineReader
 * or replayed from reads an earlier pass kept. The kept path is split in two, so that the search
 * can run apart from the reporting; the linked list is filled only in the reporting half. The
 * collector holds the counts of its last collection alone, so they are copied out before it is
 * used again.
 */
#include "reads/clean_data_reader.hpp"

#include "io/line_reader.hpp"
#include "text/utf8.hpp"

namespace genestitch {

// Groups stand in the order their genes first turn up. Entries 4, 7, 9 of genes 2, 0, 2 give {2:
// 4, 9} and then {0: 7}.
std::vector<GeneGroup> group_by_gene(const HitReads& hits,
                                     const std::vector<std::uint32_t>& entries) {
    std::vector<GeneGroup> groups;
    // Indexed by gene: the place of its group in `groups`, or -1 while it has none.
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

// Uses up the input. No input, no line with text, or a line the reader cannot give as one all
// answer false.
bool reads_as_fasta(std::unique_ptr<ByteSource> input) {
    if (!input) return false;
    LineReader lines(std::move(input));
    std::string_view line;
    try {
        while (lines.next(line) == LineReader::Result::line) {
            const std::string_view text = utf8::strip(line);
            if (!text.empty()) return text.front() == '>';
        }
    } catch (const std::exception&) {
        // Unreadable now: no hint, the reading already said what it met.
    }
    return false;
}

namespace {

void take_counts(CleanDataFile& file, const HitCollector& collector) {
    file.reads = collector.reads_seen();
    file.reverse_only = collector.reverse_only_reads();
    file.faults = collector.record_faults();
}

void report_collected(Session& session, CleanDataFile& file, bool extract_only) {
    file.hits.end_reading();
    if (!extract_only) {
        session.report(session.last_stamp() + " 请耐心等候…………", " 请耐心等候…………");
    }
    // Appends entry indices in ascending order, so this must run once per file, on an empty list.
    for (std::uint32_t e = 0; e < file.hits.size(); ++e)
        if (file.hits[e].linked) file.linked.push_back(e);
    const std::string count = std::to_string(file.linked.size());
    session.say("基于参考序列在" + file.name + "中搜索到clean reads" + count + "条");
}

}  // namespace

CleanDataFile read_clean_data(Session& session, std::unique_ptr<ByteSource> input,
                              HitCollector& collector, bool extract_only, NextPassSearch* ahead,
                              EvidenceReads* evidence, MatchingThreads threads) {
    CleanDataFile file;
    // The name is taken first, since the move below leaves `input` null.
    file.name = input->name();
    LineReader lines(std::move(input));
    const LineReader::Result ended =
        collector.collect(lines, file.hits, &session, ahead, evidence, threads);
    session.progress_done();
    if (ended == LineReader::Result::bad_encoding) session.stop_not_utf8(file.name);
    if (ended == LineReader::Result::damaged) session.stop_damaged_input(file.name);
    // Given the count of every read seen, not just of those kept.
    if (ahead) ahead->kept.finish(collector.reads_seen());
    take_counts(file, collector);
    report_collected(session, file, extract_only);
    // A file cut off, or still being copied, would otherwise give a run that looks whole; said on
    // standard error, the run's own text left as it is.
    if (file.faults.last_record_cut)
        session.warn("genestitch：clean data文件\"" + file.name +
                     "\"在最后一条记录的中间结束：文件可能被截断或仍在复制中，请确认文件完整后重新"
                     "运行");
    return file;
}

// Leaves `linked` empty; report_kept_clean_data fills it.
CleanDataFile search_kept_reads(const KeptReads& kept, HitCollector& collector,
                                Session* progress_to) {
    CleanDataFile file;
    file.name = kept.name();
    collector.collect_kept(kept, file.hits, progress_to);
    file.hits.end_reading();  // its map, while it waits for its turn
    take_counts(file, collector);
    return file;
}

CleanDataFile report_kept_clean_data(Session& session, CleanDataFile searched) {
    session.progress_done();
    report_collected(session, searched, /*extract_only=*/false);
    return searched;
}

CleanDataFile read_kept_clean_data(Session& session, const KeptReads& kept,
                                   HitCollector& collector) {
    return report_kept_clean_data(session, search_kept_reads(kept, collector, &session));
}

}  // namespace genestitch
