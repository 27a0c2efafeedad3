#include "app/driver.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <thread>

#include "app/clean_data_source.hpp"
#include "app/discovery.hpp"
#include "app/earlier_run.hpp"
#include "app/gene_analysis.hpp"
#include "app/gene_pipeline.hpp"
#include "app/input_versions.hpp"
#include "app/run_session.hpp"
#include "app/version.hpp"
#include "assembly/read_length_choice.hpp"
#include "method/parameters.hpp"
#include "platform/clock.hpp"
#include "platform/file_system.hpp"
#include "reads/clean_data_reader.hpp"
#include "reads/extraction_files.hpp"
#include "reads/next_pass_reads.hpp"
#include "reads/read_length.hpp"
#include "reference/nucleotides.hpp"
#include "reference/reference_reader.hpp"
#include "reference/slices.hpp"
#include "report/output_files.hpp"
#include "report/run_report.hpp"
#include "results/result_files.hpp"
#include "results/result_table.hpp"
#include "sample/run_evidence.hpp"
#include "sample/samples.hpp"
#include "session/stops.hpp"
#include "text/list_text.hpp"

namespace genestitch {

namespace {

void print_banner(Session& session) {
    session.print("##########################################");
    session.print("#               genestitch               #");
    session.print("##        基因切片拼接与突变检测        ##");
    session.print("###            版本号：v" + std::string(kVersion) + "            ###");
    session.print("##########################################");
    session.print("");
}

void write_log_header(Session& session) {
    session.log_untimed("###genestitch 基因切片拼接与突变检测 v" + std::string(kVersion) + "###");
    session.log_untimed(
        "###重要参数一，定义切片长度为" +
        list_text(std::vector<int>(std::begin(kSliceLengths), std::end(kSliceLengths))) + "bp。");
    session.log_untimed("###重要参数二，成功匹配到read的次数，设置为" +
                        std::to_string(kSupportThreshold) + "。");
}

// Held for the run's lifetime, so that a second run in the folder stops before it writes anything.
constexpr std::string_view kFolderLockName = "00_运行中.lock";

constexpr std::string_view kBothStrandsNote =
    "双链搜索：同时搜索reads的反向互补链（--both-strands），其标题行后加\"/rc\"";

// The records' proteins are read with another code than the standard one: said where they are.
std::string genetic_code_note(const GeneticCode& code) {
    const std::string id = std::to_string(code.id());
    return "遗传密码：NCBI密码子表" + id + "（" + std::string(code.name()) + "，--genetic-code " +
           id + "），蛋白序列和HGVS p.按此翻译";
}

// Lower-case letters never match the reads, which are upper case: such genes find no read.
std::size_t genes_with_lower_case(const ReferenceGenes& genes) {
    return static_cast<std::size_t>(std::count_if(genes.begin(), genes.end(), [](const Gene& g) {
        return has_lower_case_letters(g.sequence);
    }));
}

bool asks_for_extraction_only(const std::string& answer) {
    return answer.find('t') != std::string::npos || answer.find('T') != std::string::npos;
}

// The clean-data files by sample (sample/samples.hpp), as the table names them.
struct FilesBySample {
    std::vector<std::string> names;
    std::vector<std::vector<std::size_t>> files;  // per sample, its files' places, ascending
    std::vector<std::size_t> of_file;             // per file, its sample
};

FilesBySample files_by_sample(const std::vector<std::string>& clean) {
    FilesBySample out;
    out.of_file.resize(clean.size());
    for (const Sample& sample : samples_of(clean)) {
        out.names.push_back(sample.name);
        out.files.emplace_back();
        for (const std::string& name : sample.files) {
            const auto at = static_cast<std::size_t>(std::find(clean.begin(), clean.end(), name) -
                                                     clean.begin());
            out.files.back().push_back(at);
            out.of_file[at] = out.names.size() - 1;
        }
    }
    return out;
}

// A file read whose genes wait for the rest of its sample.
struct WaitingFile {
    std::size_t index;  // its place among the clean-data files
    CleanDataFile file;
};

// The run state: everything that outlives a pass.
class Run {
  public:
    Run(RunSession& session, const RunOptions& options) : session_(session), options_(options) {}

    void start() {
        lock_folder();
        print_banner(session_);
        keep_earlier_results(session_.files());
        remove_leftover_temporaries(session_.files());
        session_.files().create(kReliableResultsName).close();
        session_.run_log().open(session_.files());
        write_log_header(session_);
        if (options_.strands == Strands::both) {
            session_.print(std::string(kBothStrandsNote));
            session_.log_untimed("###" + std::string(kBothStrandsNote));
        }
        report_.both_strands = options_.strands == Strands::both;
        note_genetic_code();
        session_.print("\n请确保输入文件为utf-8编码！\n");
        session_.report("\n自动读入文件列表……\n", " 自动读入文件列表……");
        report_.started = log_timestamp(session_.now());
        report_.folder = utf8_of(session_.files().dir());
        // A folder without the inputs gets no report of a run, nor its files beside it: discovery
        // stops the run then.
        inputs_ = discover_inputs(session_);
        samples_ = files_by_sample(clean_file_names());
        report_.reference = inputs_.reference_name();
        if (!inputs_.names.empty()) report_.reference_size = reference_size();
        // From here on the folder's report is this run's, never an earlier one's.
        write_report(session_, report_);
        report_written_ = true;
    }

    // For the report only: a size that cannot be read shows as 0.
    std::uint64_t reference_size() const {
        try {
            return session_.files().size_of(inputs_.reference_name());
        } catch (const std::exception&) {
            return 0;
        }
    }

    // The report of a run that stopped says so, and why, where this run has written one.
    // The stop is being told already, so a report that cannot be written then says nothing more.
    void note_stop(std::string why) {
        if (!report_written_) return;
        report_.note_stop(std::move(why));
        try {
            write_report(session_, report_);
        } catch (const std::exception&) {
        }
    }

    // Returns false when the run ended inside the pass (extract-only mode).
    bool run_pass(int k) {
        const PassKind pass =
            k == std::end(kSliceLengths)[-1] ? PassKind::verification : PassKind::first;
        report_.begin_pass(k);
        write_report(session_, report_);
        auto reference = open_chosen_file(session_, inputs_.reference_name(), FileRole::reference);
        versions_.opened(session_, *reference);
        const ReferenceGenes genes = read_reference(session_, std::move(reference));
        report_.lower_case_genes = genes_with_lower_case(genes);
        bool extract_only = false;
        if (pass == PassKind::first)
            extract_only = asks_for_extraction_only(session_.prompt(
                "请确认无误，输入回车开始（注：如果只提取clean reads则输入“T”）: "));
        if (extract_only) {
            session_.report("\n clean reads提取中，请耐心等候…………",
                            " clean reads提取中，请耐心等候…………");
        } else {
            session_.report("\n开始比对，运行时间较长，请耐心等候…………",
                            " 开始比对，运行时间较长，请耐心等候…………");
        }
        const SliceTable table = cut_slices(genes, k);
        // Each gene's analysis marks its own linked reads (HitCollector::mark_again). The
        // evidence takes reads of both strands: what the pass's filter turns away it need not ask.
        const bool evidence_wanted = pass == PassKind::first && !extract_only;
        HitCollector collector(table, /*keep_marked_text=*/false, options_.strands,
                               evidence_wanted ? FilterStrands::both : FilterStrands::searched);
        if (evidence_wanted) {
            next_pass_ = std::make_unique<NextPassReads>(genes, std::end(kSliceLengths)[-1],
                                                         options_.strands);
            evidence_ = std::make_unique<RunEvidence>(table, samples_of(clean_file_names()),
                                                      &session_.files(), options_.threads);
        }
        CleanDataSource source(session_, inputs_, versions_, next_pass_.get(), evidence_.get(),
                               {pass, &genes, &table, extract_only, matching_threads()});
        for (std::size_t i = 0; i < inputs_.clean_numbers.size(); ++i) {
            const bool last = i + 1 == inputs_.clean_numbers.size();
            CleanDataFile file = source.take(i, collector);
            if (pass == PassKind::first) write_what_a_file_gives(file, table);
            if (last) extraction_.write_merged(session_);
            if (!extract_only)
                analyse_once_sample_read(i, std::move(file), table, collector, pass, source);
            if (last) versions_.check_all(session_, ChangeSeen::at_end_of_pass);
            if (extract_only && last) {
                finish_extract_only();
                return false;
            }
        }
        if (next_pass_) {
            if (pass == PassKind::first)
                next_pass_->stop_searching();
            else
                next_pass_.reset();
        }
        end_pass(pass);
        return true;
    }

  private:
    void note_genetic_code() {
        report_.genetic_code = options_.genetic_code;
        if (options_.genetic_code.is_standard()) return;
        const std::string note = genetic_code_note(options_.genetic_code);
        session_.print(note);
        session_.log_untimed("###" + note);
    }

    void lock_folder() {
        std::optional<FolderLock> taken = session_.files().lock(kFolderLockName);
        if (taken) {
            lock_.emplace(std::move(*taken));
            return;
        }
        session_.print("\n请注意，文件夹\"" + utf8_of(session_.files().dir()) +
                       "\"中已有一个genestitch正在运行，同一文件夹不能同时运行两次！\n"
                       "请等它结束后再运行，本次运行未写入任何文件。");
        throw OrderlyStop{};
    }

    // The first pass's extraction files of a file read, and its facts for the report.
    void write_what_a_file_gives(const CleanDataFile& file, const SliceTable& table) {
        const auto groups = group_by_gene(file.hits, file.linked);
        extraction_.write_for(session_, file, table, groups);
        note_file(file, table, groups);
    }

    // The i-th file's genes analysed, and with it those of the files of its sample read before:
    // at once, unless auto chooses the read length and the sample has files still to be read.
    void analyse_once_sample_read(std::size_t i, CleanDataFile file, const SliceTable& table,
                                  const HitCollector& collector, PassKind pass,
                                  CleanDataSource& source) {
        waiting_.push_back({i, std::move(file)});
        const std::size_t sample = samples_.of_file[i];
        const bool automatic = options_.read_length.kind == ReadLengthAnswer::Kind::automatic;
        if (automatic && samples_.files[sample].back() != i) return;
        const auto ready = std::stable_partition(
            waiting_.begin(), waiting_.end(),
            [&](const WaitingFile& w) { return samples_.of_file[w.index] != sample; });
        std::vector<WaitingFile> files(std::make_move_iterator(ready),
                                       std::make_move_iterator(waiting_.end()));
        waiting_.erase(ready, waiting_.end());
        std::optional<SampleReadLength> chosen;
        if (automatic) chosen = sample_read_length(sample, files, table, collector);
        for (WaitingFile& w : files) {
            analyse_file(w.file, table, collector, pass, chosen);
            source.done(w.index);
        }
    }

    // auto: one read length for the sample's files that ask for one, by what it confirms in them.
    SampleReadLength sample_read_length(std::size_t sample, const std::vector<WaitingFile>& files,
                                        const SliceTable& table, const HitCollector& collector) {
        SampleReadLength out;
        out.name = samples_.names[sample];
        std::vector<std::uint32_t> confirming;
        std::size_t pairs = 0;
        for (const WaitingFile& w : files) {
            if (!asks_read_length(w.file)) continue;
            out.files.push_back(w.file.name);
            const std::vector<std::uint32_t> of_file = confirming_lengths(w.file, collector, table);
            confirming.insert(confirming.end(), of_file.begin(), of_file.end());
            pairs += adjacent_pairs(table);
        }
        out.choice = choose_read_length(std::move(confirming), pairs, least_read_length(table.k));
        return out;
    }

    void analyse_file(CleanDataFile& file, const SliceTable& table, const HitCollector& collector,
                      PassKind pass, const std::optional<SampleReadLength>& chosen) {
        ReadLengthAnswer answer = options_.read_length;
        if (chosen) answer.length = chosen->choice.chosen;
        const auto settled = settle_read_length(session_, file, table.k, answer);
        if (!settled) return;
        ReportedReadLength reported{file.name, table.k, pass, *settled, std::nullopt};
        if (chosen && settled->source == ReadLengthSource::automatic) reported.sample = chosen;
        report_.read_lengths.push_back(std::move(reported));
        process_genes(table, file, collector, pass, settled->length);
    }

    // --threads N matches on N threads (1: on the reading thread itself); the run without it on
    // one per processor, up to kDefaultMatchingThreads. Either gives the same.
    MatchingThreads matching_threads() const {
        if (options_.threads != 0) return {options_.threads};
        return {std::clamp(std::thread::hardware_concurrency(), 1u, kDefaultMatchingThreads)};
    }

    void note_file(const CleanDataFile& file, const SliceTable& table,
                   const std::vector<GeneGroup>& groups) {
        ReportedFile reported{file.name, file.reads, {}, file.linked.size(), 0, false};
        reported.last_record_cut = file.faults.last_record_cut;
        reported.quality_length_differs = file.faults.quality_length_differs;
        if (file.reads == 0)
            reported.reads_as_fasta = reads_as_fasta(session_.files().open_input(file.name));
        for (const GeneGroup& group : groups)
            reported.reads_per_gene.emplace_back(table.genes[group.gene].gene_id,
                                                 group.entries.size());
        for (const std::uint32_t sampled : file.reverse_only)
            reported.reverse_only_sampled += sampled;
        report_.files.push_back(std::move(reported));
    }

    // The run log closed and the reliable-results file, which only comparison fills, removed.
    void finish_extract_only() {
        report_.finish_extract_only();
        write_report(session_, report_);
        session_.log(" clean reads提取完毕");
        session_.run_log().close();
        if (session_.files().exists(kReliableResultsName))
            session_.files().remove(kReliableResultsName);
        session_.final_prompt("\n clean reads提取完毕，输入回车退出程序: ");
    }

    // Whether the file is one of a sample's two, as paired-end reads are delivered.
    std::vector<std::string> clean_file_names() const {
        std::vector<std::string> clean;
        for (const std::size_t number : inputs_.clean_numbers)
            clean.push_back(inputs_.name(number));
        return clean;
    }

    bool has_mate_file(const std::string& name) const {
        for (const Sample& sample : samples_of(clean_file_names()))
            if (sample.files.size() > 1 &&
                std::find(sample.files.begin(), sample.files.end(), name) != sample.files.end())
                return true;
        return false;
    }

    void process_genes(const SliceTable& table, const CleanDataFile& file,
                       const HitCollector& collector, PassKind pass, std::int64_t read_length) {
        std::vector<std::vector<std::uint32_t>> linked_of(table.genes.size());
        for (const GeneGroup& group : group_by_gene(file.hits, file.linked))
            linked_of[group.gene] = group.entries;
        std::vector<GeneInFile> genes;
        genes.reserve(table.genes.size());
        const bool has_mate = has_mate_file(file.name);
        for (std::uint32_t g = 0; g < table.genes.size(); ++g)
            genes.push_back({table, g, file, collector, linked_of[g], pass, read_length, has_mate,
                             options_.genetic_code});
        const unsigned at_once =
            options_.genes_at_once != 0 ? options_.genes_at_once : genes_at_once(options_.threads);
        for (GeneTrack& track : analyse_genes(session_, genes, results_, result_files_, at_once))
            report_.tracks.push_back(std::move(track));
    }

    void end_pass(PassKind pass) {
        result_files_.rewrite_at_end_of_pass(session_, results_, pass);
        if (pass == PassKind::first && evidence_) {
            evidence_->finish();
            evidence_->write(session_.files(), kVersion);
            report_.add_evidence(evidence_->alleles());
            evidence_->forget_reads(report_.alleles);
        }
        report_.end_pass(pass);
        write_report(session_, report_);
        const std::string stamp = session_.stamp_now();
        const std::string count = std::to_string(results_.nucleotides().size());
        session_.log_at(stamp, " 成功拼接序列" + count + "条");
        if (pass == PassKind::first) {
            session_.print("\n成功拼接序列" + count + "条");
            session_.log_at(stamp, " 程序第一阶段运行完毕，\"ctrl+c\"关闭，输入回车进行验证");
            session_.prompt("程序第一阶段运行完毕，\"ctrl+c\"关闭，或输入回车进行验证: ");
        } else {
            session_.log_at(stamp, " 所有程序运行完毕！");
            session_.run_log().close();
            session_.print("\n成功拼接序列" + count + "条");
            session_.final_prompt("所有程序运行完毕，输入回车退出程序: ");
            session_.print("\n");
        }
    }

    RunSession& session_;
    const RunOptions options_;
    std::optional<FolderLock> lock_;
    InputFiles inputs_;
    InputVersions versions_;
    ResultTable results_;
    ResultFiles result_files_;
    ExtractionFiles extraction_;
    // The clean data's reads that the verification pass searches, gathered by the first.
    std::unique_ptr<NextPassReads> next_pass_;
    // Every sample's reads placed on their genes, from the first pass's reading.
    std::unique_ptr<RunEvidence> evidence_;
    RunReport report_;
    bool report_written_ = false;
    FilesBySample samples_;
    // Files read whose genes wait for the rest of their sample (auto only).
    std::vector<WaitingFile> waiting_;
};

// The general failure handler. Its own output may fail too (the run log on a full disk): that
// failure is shown in its turn, and since a file that failed takes no more text, the second round
// always reaches the exit prompt.
void handle_failure(RunSession& session, std::string what) {
    for (int round = 0; round < 2; ++round) {
        try {
            session.print("发生了一个错误: " + what);
            if (session.run_log().is_open()) session.log(" 所有运行错误！");
            session.final_prompt(kExitPrompt);
            return;
        } catch (const std::exception& again) {
            what = again.what();
        } catch (...) {
            what = "未知错误";
        }
    }
    session.final_prompt_without_log(kExitPrompt);
}

// The exit prompt of an orderly stop; a run log that cannot be written then goes to the handler.
void stop_in_order(RunSession& session) {
    try {
        session.final_prompt(kExitPrompt);
    } catch (const std::exception& failure) {
        handle_failure(session, failure.what());
    }
}

}  // namespace

int run_genestitch(Console& console, Workspace& files, Clock& clock) {
    std::ostream nowhere(nullptr);
    return run_genestitch(console, files, clock, nowhere, false);
}

int run_genestitch(Console& console, Workspace& files, Clock& clock, std::ostream& progress_to,
                   bool progress_shown, const RunOptions& options) {
    RunSession session(console, files, clock, progress_to, progress_shown);
    // Success only for a run that did its work: a workflow must be able to tell a failed sample.
    int status = kRunFailed;
    Run run(session, options);
    try {
        run.start();
        for (int k : kSliceLengths)
            if (!run.run_pass(k)) break;
        status = kRunDone;
    } catch (const OrderlyStop& stop) {
        run.note_stop(stop.message);
        stop_in_order(session);
    } catch (const std::exception& failure) {
        run.note_stop(std::string("发生了一个错误: ") + failure.what());
        handle_failure(session, failure.what());
    } catch (...) {
        run.note_stop("发生了一个错误: 未知错误");
        handle_failure(session, "未知错误");
    }
    console.flush();
    return status;
}

}  // namespace genestitch
