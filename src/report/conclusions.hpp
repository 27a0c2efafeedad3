#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/run_report.hpp"
#include "report/samples.hpp"

// What a sample holds of a gene: the sequences its reads show are there, each once, with its
// share. Only real changes count, a combination only where reads show its changes together (or,
// farther apart than a read, where their shares agree), and the grade is no condition.

namespace genestitch {

inline constexpr std::string_view kConclusionSequencesName = "00_结论序列.fa";

// Whether a name is the conclusion file (never an input).
inline bool is_conclusion_file_name(std::string_view name) {
    return name == kConclusionSequencesName;
}

struct ConcludedSequence {
    std::vector<std::string> keys;     // the pass's mutation keys; none for the wild type
    std::vector<std::string> changes;  // HGVS c., in gene order
    std::string sequence;
    double fraction = 0;  // the share of the sample's molecules
    int depth = 0;        // reads at its least covered change, or at the gene's thinnest slice
    bool linkage_unconfirmed = false;  // changes too far apart for a read, joined by their shares
    bool linked_by_mates = false;      // changes too far apart for a read, carried by fragments
    bool frameshift = false;           // never assembled: the reference with the change
    // Changes too far apart for a read whose shares agree, of which no record holds all: the
    // reference with them.
    bool joined = false;
    std::string record;  // the result files' record of it; none for a frameshift or a joined one
    std::string record_grade;
    bool reliable = false;  // that record is in the reliable-results file
};

// A record of the reliable-results file that the conclusions leave out, and why.
struct LeftOutRecord {
    std::string name;
    std::string reason;
};

// A real change that is in no concluded sequence, and why.
struct UnlistedChange {
    std::string change;  // HGVS c.
    std::string reason;
};

struct GeneConclusion {
    std::size_t sample = 0;  // in samples_of(report)
    std::string gene_id;
    int k = 0;
    PassKind pass = PassKind::first;
    std::vector<ConcludedSequence> sequences;  // the wild type first, then by share
    std::vector<LeftOutRecord> left_out;
    std::vector<UnlistedChange> unlisted;
    // What the listing was made from, so that any record can be asked about.
    SampleMutations sum;
    std::int64_t read_length = 0;
    std::vector<bool> shadowed;  // per summed mutation: another reading of a real frameshift
};

// What the conclusions say of a record holding these keys (in gene order): "列入" when a
// sequence holds exactly them, "未列入：<why>" when it is left out, empty when they are not the
// gene's searched mutations in this sample and pass.
std::string conclusion_of_record(const GeneConclusion& c, const std::vector<std::string>& keys);

std::vector<GeneConclusion> conclusions_of(const RunReport& report,
                                           const std::vector<Sample>& samples);

// Per conclusion, the same sample and gene's in the other pass, if it ran.
std::vector<const GeneConclusion*> other_passes(const std::vector<GeneConclusion>& all);

// 00_结论序列.fa: per sample and gene, the first pass's sequences (then any only the verification
// pass shows), each with a header naming gene, sample, changes, share, depth and whether the
// verification pass shows the same sequence.
std::string render_conclusion_sequences(const RunReport& report);
std::string render_conclusion_sequences(const std::vector<Sample>& samples,
                                        const std::vector<GeneConclusion>& all);

}  // namespace genestitch
