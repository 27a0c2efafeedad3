#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assembly/read_length_choice.hpp"
#include "evidence/gene_track.hpp"
#include "phasing/gene_phasing.hpp"
#include "reads/read_length.hpp"
#include "reference/genetic_codes.hpp"
#include "results/result_table.hpp"
#include "sample/allele_calls.hpp"

// What the report shows of a run: its facts, its files and read lengths, and every gene track
// (evidence/gene_track.hpp) as the analysis gives it.

namespace genestitch {

struct ReportedFile {
    std::string name;
    std::uint64_t reads = 0;
    std::vector<std::pair<std::string, std::size_t>> reads_per_gene;  // hit reads, extract-only
    std::size_t linked_reads = 0;
    std::size_t reverse_only_sampled = 0;  // as GeneTrack's, over all genes
    bool reads_as_fasta = false;           // no FASTQ record, FASTA instead
    bool last_record_cut = false;          // RecordFaults' of the file's first reading
    std::uint64_t quality_length_differs = 0;
};

// What `--read-length auto` chose for one sample in one pass, from the files that asked.
struct SampleReadLength {
    std::string name;
    std::vector<std::string> files;
    ReadLengthChoice choice;
};

// How a file's read length was settled in one pass.
struct ReportedReadLength {
    std::string file_name;
    int k = 0;
    PassKind pass = PassKind::first;
    SettledReadLength settled;
    std::optional<SampleReadLength> sample;  // chosen by auto
};

struct RunReport {
    std::string started;  // the run's start, as the log writes it
    std::string folder;
    std::string reference;
    std::uint64_t reference_size = 0;
    std::size_t lower_case_genes = 0;  // genes whose sequence holds lower-case letters
    std::vector<ReportedFile> files;
    int passes_done = 0;
    int running_k = 0;         // the slice length of the pass under way; 0 when none is
    bool finished = false;     // both passes, or the extract-only finish
    bool stopped = false;      // ended at an input problem or a failure
    std::string stop_message;  // what the stop said
    bool extract_only = false;
    bool both_strands = false;
    GeneticCode genetic_code;  // what the proteins and the mutations' effects were read with
    std::vector<GeneTrack> tracks;
    // Every sample's genes with the alleles their reads show, judged on the sample's pileup; from
    // the first pass's end on.
    std::vector<GeneAlleles> alleles;
    // Of each of `alleles` with a real allele, the molecules its fragments show.
    std::vector<std::pair<std::size_t, GenePhasing>> phasings;
    std::vector<ReportedReadLength> read_lengths;

    // The run's steps as the report follows them.
    void begin_pass(int k) { running_k = k; }
    void end_pass(PassKind pass) {
        ++passes_done;
        running_k = 0;
        finished = pass == PassKind::verification;
    }
    void finish_extract_only() {
        extract_only = true;
        passes_done = 1;
        running_k = 0;
        finished = true;
    }
    void note_stop(std::string why) {
        stopped = true;
        stop_message = std::move(why);
    }
    // The samples' alleles once their reads are placed, with the changed ends the first pass's
    // slices add (report/slice_findings.hpp), and the molecules their fragments show.
    void add_evidence(std::vector<GeneAlleles> placed);
};

}  // namespace genestitch
