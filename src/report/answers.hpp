#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "phasing/gene_answer.hpp"
#include "report/run_report.hpp"
#include "report/samples.hpp"

// The run's answer as the page and 00_结论序列.fa show it: per sample's gene the molecules its
// placed reads show (phasing/gene_answer.hpp), and what the slices' records say beside it.

namespace genestitch {

inline constexpr std::string_view kConclusionSequencesName = "00_结论序列.fa";

// Whether a name is the answer file (never an input).
inline bool is_conclusion_file_name(std::string_view name) {
    return name == kConclusionSequencesName;
}

class RunAnswers {
  public:
    explicit RunAnswers(const RunReport& report);

    const std::vector<Sample>& samples() const { return samples_; }
    const std::vector<GeneAnswer>& genes() const { return answers_; }
    const GeneAlleles& alleles_of(const GeneAnswer& answer) const {
        return report_.alleles[answer.gene];
    }
    // The answer for the sample a track's file belongs to, and the track's gene; none where the
    // reads of the sample do not reach the gene.
    const GeneAnswer* of(const GeneTrack& track) const;
    // "验证轮确认" where a record of the verification pass has the molecule's sequence (its Ns
    // matching any base), "验证轮未见" where none has, "验证轮未运行" where it did not run.
    std::string_view verification_word(const GeneAnswer& answer,
                                       const AnswerMolecule& molecule) const;
    // "列入" where the answer holds the record's sequence, else "未列入：" and why; "—" where
    // the reads of its sample do not reach its gene.
    std::string listing_of(const GeneTrack& track, const ReportedRecord& record) const;

  private:
    std::vector<const GeneTrack*> tracks_of(const GeneAnswer& answer, PassKind pass) const;
    std::string why_not_listed(const GeneAnswer& answer, const GeneTrack& track,
                               const ReportedRecord& record) const;

    const RunReport& report_;
    std::vector<Sample> samples_;
    std::vector<GeneAnswer> answers_;
    std::map<std::string_view, std::size_t> sample_of_file_;
    std::map<std::string_view, std::size_t> sample_by_name_;
    std::map<std::pair<std::size_t, std::string_view>, std::size_t> answer_of_gene_;
};

// Why an answer gives no molecules, in words.
std::string_view why_no_molecules(AnswerStatus status);

// Whether a molecule of the answer reads as `sequence`: the same length, each base the same or N.
bool reads_as(const AnswerMolecule& molecule, std::string_view sequence);

// The HGVS c. of a molecule's changes joined by `separator`, or "野生型".
std::string changes_text(const GeneAlleles& gene, const AnswerMolecule& molecule,
                         const GeneticCode& code, std::string_view separator);

// 00_结论序列.fa: per sample and gene whose molecules the answer gives, each with a header naming
// gene, sample, changes, share, depth, the share of the gene given, the verification pass's word
// and how its changes are known to go together.
std::string render_conclusion_sequences(const RunReport& report, const RunAnswers& answers);

}  // namespace genestitch
