/*
 * For each sample gene, the mutation evidence summed over its files and the assembled records are
 * turned into a list of sequences with a share of the sample. conclusion_of sums the evidence,
 * marks frameshift duplicates and indexes the records; then mutants are listed, the wild type
 * takes the remaining share, and what was left out is explained. That order matters, because each
 * stage reads the sequences or refusals left by the one before. Mutations are handled as indices
 * into the summed list, and refusals as a vector parallel to the records' combinations. The public
 * functions also pair the two passes and write the FASTA text.
 */
#include "report/conclusions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "method/parameters.hpp"
#include "reference/notation.hpp"
#include "report/number_text.hpp"

namespace genestitch {

namespace {

using Combination = std::vector<std::size_t>;  // summed mutations, in gene order

// What the result files hold of one combination of the sample's changes: a reliable record of it
// where there is one, else the first.
struct RecordSeen {
    Combination changes;
    const ReportedRecord* record = nullptr;
};

// The sampling variance of a change's share; never nought, so that a share of all or none of
// the reads still has room to agree with another.
double share_variance(const MutationEvidence& e) {
    // At depth 100 a share of 0.5 has variance 0.25 / 100 = 0.0025, a standard error of 0.05. A
    // share of 1 would have none, so the floor gives 0.01 / 100 = 0.0001, an error of 0.01. Depth
    // 0 counts as 1 to avoid dividing by zero.
    const double depth = std::max(1, e.depth());
    const double f = e.fraction();
    return std::max(f * (1 - f), 1 / depth) / depth;
}

// The difference is measured against the standard error of a difference, which adds the two
// variances. The same gap can therefore separate two deep changes and yet be within the noise for
// two shallow ones.
bool shares_agree(const MutationEvidence& a, const MutationEvidence& b) {
    return std::abs(a.fraction() - b.fraction()) <=
           kShareAgreementErrors * std::sqrt(share_variance(a) + share_variance(b));
}

// The sample's records by the combination they hold, in the order they come. A deep gene has
// thousands: each combination is looked up by the bits of its searched changes.
class SampleRecords {
  public:
    SampleRecords(const SampleGene& gene, const SampleMutations& sum) {
        // Bits go to the first 64 searched mutations, as many as the mask holds. The others keep
        // -1, and add passes over a record that holds one of them.
        std::vector<int> bit(sum.mutations.size(), -1);
        int bits = 0;
        for (std::size_t i = 0; i < sum.mutations.size(); ++i)
            if (sum.mutations[i].searched && bits < 64) bit[i] = bits++;
        for (std::size_t f = 0; f < gene.tracks.size(); ++f) {
            const GeneTrack& track = *gene.tracks[f];
            // Keys are looked up per track, since sum.place[f][i] maps mutation i of track f to
            // its place in the summed list. The views point into the track and are used only while
            // its records are added.
            std::unordered_map<std::string_view, std::size_t> index;
            for (std::size_t i = 0; i < track.mutations.size(); ++i)
                if (track.mutations[i].searched)
                    index.emplace(track.mutations[i].key, sum.place[f][i]);
            for (const ReportedRecord& r : track.records) add(r, index, bit, sum);
        }
    }
    const std::vector<RecordSeen>& all() const { return seen_; }
    // Vectors are compared element by element, so the combination must be in gene order, as add
    // stores it.
    const RecordSeen* find(const Combination& c) const {
        for (const RecordSeen& r : seen_)
            if (r.changes == c) return &r;
        return nullptr;
    }
    const RecordSeen* wild_type() const { return wild_type_ ? &seen_[*wild_type_] : nullptr; }

  private:
    void add(const ReportedRecord& r,
             const std::unordered_map<std::string_view, std::size_t>& index,
             const std::vector<int>& bit, const SampleMutations& sum) {
        // The mask does not depend on the order of a record's keys: changes with bits 0 and 2 give
        // 5 either way, and a record without changes gives 0.
        std::uint64_t mask = 0;
        held_.clear();
        for (const std::string& key : r.mutation_keys) {
            const auto found = index.find(key);
            if (found == index.end() || bit[found->second] < 0) return;
            held_.push_back(found->second);
            mask |= std::uint64_t{1} << bit[found->second];
        }
        // A new mask is mapped to the place its entry is about to take, so exactly one push_back
        // must follow when the insertion is fresh.
        const auto [at, fresh] = by_mask_.try_emplace(mask, seen_.size());
        if (!fresh) {
            RecordSeen& known = seen_[at->second];
            // A reliable record replaces an unreliable one but is never replaced itself. The entry
            // keeps its place, so indices into all() stay valid.
            if (r.reliable && !known.record->reliable) known.record = &r;
            return;
        }
        std::sort(held_.begin(), held_.end(), [&](std::size_t a, std::size_t b) {
            return sum.mutations[a].cds_begin < sum.mutations[b].cds_begin;
        });
        if (held_.empty()) wild_type_ = seen_.size();
        seen_.push_back({held_, &r});
    }

    std::vector<RecordSeen> seen_;
    std::unordered_map<std::uint64_t, std::size_t> by_mask_;
    std::optional<std::size_t> wild_type_;
    Combination held_;
};

// What the analysis of one sample gene needs throughout: a view of its conclusion's own facts.
struct GeneFacts {
    // The sum and the shadowed flags are references, so the conclusion must outlive this view. k
    // and read_length are copied and must be set before facts_of is called.
    const SampleMutations& sum;
    int k = 0;
    std::int64_t read_length = 0;
    const std::vector<bool>& shadowed;  // per summed mutation: another reading of a real frameshift
};

GeneFacts facts_of(const GeneConclusion& c) {
    return {c.sum, c.k, c.read_length, c.shadowed};
}

// A changed start or end that is real out of frame: the search's in-frame text of the same end
// comes from the same reads (the slices' length cut from them), so it is no change of its own.
std::vector<bool> shadowed_by_frameshifts(const SampleMutations& sum, std::size_t slices) {
    std::vector<bool> out(sum.mutations.size(), false);
    for (const ReportedMutation& shift : sum.mutations) {
        if (!shift.out_of_frame || !is_real(shift.evidence.verdict())) continue;
        const KeyNumbers numbers = key_numbers(shift.key);
        // A region counts as a changed end when it begins at slice 1 or finishes at the last
        // slice; an insertion does not.
        const bool end = numbers.is_region && !numbers.is_insertion() &&
                         (numbers.start == 1 || numbers.end == static_cast<long long>(slices));
        if (!end) continue;
        for (std::size_t i = 0; i < sum.mutations.size(); ++i)
            if (!sum.mutations[i].out_of_frame && sum.mutations[i].key == shift.key) out[i] = true;
    }
    return out;
}

constexpr std::string_view kLikelyError = "含可能是测序错误的突变";
constexpr std::string_view kOtherReading = "是移码的另一种读法：同一批reads在末端读码框外";
constexpr std::string_view kNeverTogether = "组合未见于同一reads";
constexpr std::string_view kTooFewTogether = "同时携带的reads不足3条";
static_assert(kLinkedReadsNeeded == 3, "kTooFewTogether names the count");
constexpr std::string_view kSharesDiffer = "距离超过读长，且比例不一致";
constexpr std::string_view kNoShareLeft = "reads未显示它单独存在：其突变已归入含更多突变的序列";

// Whether the reads show a combination's changes in one molecule: why not, or how.
struct Linkage {
    std::string_view failure;  // empty when they do
    bool unconfirmed = false;  // some two too far apart for a read, joined by their shares
    bool by_mates = false;     // some two too far apart for a read, carried by fragments
};

// Each change is checked alone first, then against every later one, so a single change passes when
// it is real and not shadowed. Pairs are judged by distance: near ones need enough shared reads,
// far ones need shared fragments or agreeing shares.
Linkage linkage_of(const Combination& c, const GeneFacts& facts) {
    const SampleMutations& sum = facts.sum;
    Linkage out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const ReportedMutation& a = sum.mutations[c[i]];
        if (!is_real(a.evidence.verdict())) return {kLikelyError};
        if (facts.shadowed[c[i]]) return {kOtherReading};
        for (std::size_t j = i + 1; j < c.size(); ++j) {
            const ReportedMutation& b = sum.mutations[c[j]];
            // Both places with a flanking slice on each side must fit in one read.
            const std::size_t first = std::min(a.cds_begin, b.cds_begin);
            const std::size_t last = std::max(a.cds_end, b.cds_end);
            // With k = 30, changes at 100 to 103 and 400 to 403 span 303 + 60 = 363 bases. Reads
            // of 300 cannot show them together, so their shares or fragments decide; reads of 400
            // can, so the count of shared reads decides.
            const auto span = static_cast<std::int64_t>(last - first) + 2 * facts.k;
            const int together = sum.both(c[i], c[j]);
            if (span > facts.read_length && sum.by_fragments && together >= kLinkedReadsNeeded) {
                out.by_mates = true;
            } else if (span > facts.read_length) {
                // This failure is noted rather than returned, so a later pair or change can still
                // return a reason of its own.
                if (!shares_agree(a.evidence, b.evidence)) out.failure = kSharesDiffer;
                out.unconfirmed = true;
            } else if (together == 0) {
                return {kNeverTogether};
            } else if (together < kLinkedReadsNeeded) {
                return {kTooFewTogether};
            }
        }
    }
    return out;
}

// The reference with the combination's changes, as the assembly writes it.
std::string sequence_with(const std::string& cds, const Combination& c,
                          const SampleMutations& sum) {
    std::string out;
    std::size_t at = 0;
    // The changes must come in order of cds_begin. For ACGTACGT with bases 2 to 4 replaced by TTT,
    // this appends AC, then TTT, moves to 4 and later adds ACGT, giving ACTTTACGT.
    for (const std::size_t i : c) {
        const ReportedMutation& m = sum.mutations[i];
        // When a change begins before the end of the previous one, the min makes the copied length
        // 0 instead of letting the unsigned subtraction wrap.
        out.append(cds, at, m.cds_begin - std::min(at, m.cds_begin));
        out += m.sequence;
        at = std::max(at, m.cds_end);
    }
    if (at < cds.size()) out.append(cds, at);
    return out;
}

// What is left of each change's share once the sequences listed so far hold theirs.
struct Shares {
    std::vector<double> left;
    std::vector<double> variance;  // of what is left
    std::vector<bool> taken;       // some listed sequence holds the change
};

// A listed sequence leaves a change a share of its own only where what is left is well above
// the sampling error and carried by kInclusionCount reads or more.
bool leaves_a_share(const Shares& s, std::size_t i, const MutationEvidence& e) {
    // A change no listed sequence holds yet passes without a test. Once it is taken, the rest must
    // pass both tests: 0.02 left at depth 200 stands for 4 reads, which is compared with the count
    // needed.
    if (!s.taken[i]) return true;
    return s.left[i] * e.depth() >= kInclusionCount &&
           s.left[i] > kShareAgreementErrors * std::sqrt(s.variance[i]);
}

struct Candidate {
    Combination changes;
    const ReportedRecord* record = nullptr;  // none for a frameshift or a joined sequence
    // SIZE_MAX marks a candidate without a record, which therefore has no slot in refused.
    std::size_t seen = SIZE_MAX;             // its place among the sample's records
    Linkage linkage;
};

// The combinations to consider: the records' whose changes are all real and shown together,
// the real changes too far apart for a read whose shares agree (even where no record holds
// them all: too few reads over the whole stretch) and each real frameshift.
std::vector<Candidate> candidates_of(const GeneFacts& facts, const SampleRecords& records,
                                     std::vector<std::string_view>& refused) {
    const SampleMutations& sum = facts.sum;
    std::vector<Candidate> out;
    for (std::size_t r = 0; r < records.all().size(); ++r) {
        const RecordSeen& seen = records.all()[r];
        // The wild type is no candidate here; list_wild_type gives it what the mutants leave.
        if (seen.changes.empty()) continue;
        const Linkage linkage = linkage_of(seen.changes, facts);
        if (!linkage.failure.empty())
            refused[r] = linkage.failure;
        else
            out.push_back({seen.changes, seen.record, r, linkage});
    }
    Combination all_real;
    for (std::size_t i = 0; i < sum.mutations.size(); ++i)
        if (sum.mutations[i].searched && is_real(sum.mutations[i].evidence.verdict()) &&
            !facts.shadowed[i])
            all_real.push_back(i);
    std::sort(all_real.begin(), all_real.end(), [&](std::size_t a, std::size_t b) {
        return sum.mutations[a].cds_begin < sum.mutations[b].cds_begin;
    });
    // A combination that already has a record was judged above. Without one, it is proposed only
    // if some pair lies too far apart for a read; where all the changes fit in one read, the
    // missing record is not made up for.
    if (all_real.size() > 1 && !records.find(all_real)) {
        const Linkage linkage = linkage_of(all_real, facts);
        if (linkage.failure.empty() && (linkage.unconfirmed || linkage.by_mates))
            out.push_back({all_real, nullptr, SIZE_MAX, linkage});
    }
    // Frameshifts stand alone, without a linkage check, because they are not combined with other
    // changes.
    for (std::size_t i = 0; i < sum.mutations.size(); ++i)
        if (sum.mutations[i].out_of_frame && is_real(sum.mutations[i].evidence.verdict()))
            out.push_back({{i}, nullptr, SIZE_MAX, {}});
    return out;
}

// The larger combinations first, then the commoner: each takes from its changes what the rarest
// of them has left.
void list_mutants(GeneConclusion& out, const GeneFacts& facts, const SampleRecords& records,
                  const std::string& cds, std::vector<std::string_view>& refused) {
    // Shares are handed out greedily. Take A at 0.5 and B at 0.2 with records AB, A and B: AB goes
    // first and takes 0.2, leaving A 0.3 and B 0. A alone is then listed with 0.3 if that is clear
    // of the error, and B alone is refused with kNoShareLeft.
    const SampleMutations& sum = facts.sum;
    std::vector<Candidate> candidates = candidates_of(facts, records, refused);
    // The ranking uses the original shares, fixed before any are taken, so the order does not
    // shift while sequences are listed.
    std::vector<double> least(candidates.size(), 1);
    for (std::size_t c = 0; c < candidates.size(); ++c)
        for (const std::size_t i : candidates[c].changes)
            least[c] = std::min(least[c], sum.mutations[i].evidence.fraction());
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t c = 0; c < order.size(); ++c) order[c] = c;
    // The sort is stable, so candidates of equal size and share keep the order of candidates_of,
    // with records ahead of joined sequences and frameshifts.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (candidates[a].changes.size() != candidates[b].changes.size())
            return candidates[a].changes.size() > candidates[b].changes.size();
        return least[a] > least[b];
    });
    const std::size_t n = sum.mutations.size();
    Shares shares{std::vector<double>(n), std::vector<double>(n), std::vector<bool>(n, false)};
    for (std::size_t i = 0; i < n; ++i) {
        shares.left[i] = sum.mutations[i].evidence.fraction();
        shares.variance[i] = share_variance(sum.mutations[i].evidence);
    }
    for (const std::size_t index : order) {
        const Candidate& c = candidates[index];
        // One change with nothing left is enough to refuse the whole combination.
        if (!std::all_of(c.changes.begin(), c.changes.end(), [&](std::size_t i) {
                return leaves_a_share(shares, i, sum.mutations[i].evidence);
            })) {
            if (c.seen != SIZE_MAX) refused[c.seen] = kNoShareLeft;
            continue;
        }
        std::size_t rarest = c.changes.front();
        for (const std::size_t i : c.changes)
            if (shares.left[i] < shares.left[rarest]) rarest = i;
        // The value is copied because the loop below lowers shares.left[rarest] to 0 while the
        // other changes still need it.
        const double share = shares.left[rarest];
        const double variance = share_variance(sum.mutations[rarest].evidence);
        ConcludedSequence listed;
        // The maximum is a starting value for the min below; candidates hold at least one change,
        // so it is replaced by the depth of the thinnest one.
        listed.depth = std::numeric_limits<int>::max();
        for (const std::size_t i : c.changes) {
            const ReportedMutation& m = sum.mutations[i];
            listed.keys.push_back(m.key);
            listed.changes.push_back(m.notation.dna);
            listed.depth = std::min(listed.depth, m.evidence.depth());
            shares.left[i] -= share;
            // The share taken is itself an estimate, so subtracting it adds its variance. What
            // remains grows less certain with each sequence listed and must be larger to pass
            // leaves_a_share.
            shares.variance[i] += variance;
            shares.taken[i] = true;
        }
        listed.sequence = sequence_with(cds, c.changes, sum);
        listed.fraction = share;
        listed.linkage_unconfirmed = c.linkage.unconfirmed;
        // Confirmation by mates is claimed only when no pair of the combination rests on shares
        // alone.
        listed.linked_by_mates = c.linkage.by_mates && !c.linkage.unconfirmed;
        // A candidate without a record is either a lone frameshift or a joined sequence; the first
        // change tells which.
        listed.frameshift = !c.record && sum.mutations[c.changes.front()].out_of_frame;
        listed.joined = !c.record && !listed.frameshift;
        if (c.record) {
            listed.record = c.record->name;
            listed.record_grade = c.record->grade;
            listed.reliable = c.record->reliable;
        }
        out.sequences.push_back(std::move(listed));
    }
}

// The wild type, where it was assembled and every real change leaves the reference a share.
void list_wild_type(GeneConclusion& out, const SampleGene& gene, const GeneFacts& facts,
                    const SampleRecords& records, const std::string& cds) {
    const RecordSeen* record = records.wild_type();
    if (!record) return;
    // At this point out.sequences must hold the mutants alone: with 0.2 and 0.3 listed, the wild
    // type gets 0.5.
    double share = 1;
    for (const ConcludedSequence& s : out.sequences) share -= s.fraction;
    int depth = std::numeric_limits<int>::max();
    bool any_real = false;
    for (std::size_t i = 0; i < facts.sum.mutations.size(); ++i) {
        const MutationEvidence& e = facts.sum.mutations[i].evidence;
        if (!is_real(e.verdict()) || facts.shadowed[i]) continue;
        any_real = true;
        // Too few reads with the reference at a single real change rule the wild type out,
        // whatever share the subtraction would leave.
        if (e.reference < kInclusionCount) return;
        depth = std::min(depth, e.depth());
    }
    if (share <= 0) return;
    // Without a real change there is no evidence depth to take, so coverage stands in. Files with
    // 50, 40 and 10, 5 reads on two slices sum to 60 and 45, giving a depth of 45.
    if (!any_real) {
        // The reads at the gene's thinnest slice, over the sample's files.
        std::vector<int> reads;
        for (const GeneTrack* track : gene.tracks) {
            reads.resize(std::max(reads.size(), track->slice_reads.size()), 0);
            for (std::size_t i = 0; i < track->slice_reads.size(); ++i)
                reads[i] += track->slice_reads[i];
        }
        depth = reads.empty() ? 0 : *std::min_element(reads.begin(), reads.end());
    }
    ConcludedSequence wild;
    wild.sequence = cds;
    wild.fraction = share;
    wild.depth = depth;
    wild.record = record->record->name;
    wild.record_grade = record->record->grade;
    wild.reliable = record->record->reliable;
    // The wild type goes to the front, so it is number 1 in the FASTA output when its pass is
    // written from the start.
    out.sequences.insert(out.sequences.begin(), std::move(wild));
}

void note_what_is_left_out(GeneConclusion& out, const GeneFacts& facts,
                           const SampleRecords& records,
                           const std::vector<std::string_view>& refused) {
    // Refusals of records that are not reliable are dropped; the report explains just those a user
    // would find in the reliable file.
    for (std::size_t r = 0; r < records.all().size(); ++r)
        if (!refused[r].empty() && records.all()[r].record->reliable)
            out.left_out.push_back({records.all()[r].record->name, std::string(refused[r])});
    std::vector<bool> recorded(facts.sum.mutations.size(), false), listed = recorded;
    for (const RecordSeen& seen : records.all())
        for (const std::size_t i : seen.changes) recorded[i] = true;
    // Matching is by key, so an in-frame change that shares its key with a listed frameshift
    // counts as listed too and is not reported again.
    for (const ConcludedSequence& s : out.sequences)
        for (const std::string& key : s.keys)
            for (std::size_t i = 0; i < facts.sum.mutations.size(); ++i)
                if (facts.sum.mutations[i].key == key) listed[i] = true;
    for (std::size_t i = 0; i < facts.sum.mutations.size(); ++i) {
        const ReportedMutation& m = facts.sum.mutations[i];
        if (!is_real(m.evidence.verdict()) || listed[i]) continue;
        // The first reason that fits is given, from the most specific on: another reading of a
        // frameshift, not searched, in no record, and last in records whose combinations were all
        // refused.
        out.unlisted.push_back({m.notation.dna, facts.shadowed[i] ? std::string(kOtherReading)
                                                : !m.searched     ? "未参与组合拼接"
                                                : !recorded[i]
                                                    ? "未拼接出含该突变的记录"
                                                    : "含该突变的组合均未得到reads支持"});
    }
}

GeneConclusion conclusion_of(const SampleGene& gene) {
    GeneConclusion out;
    out.sample = gene.sample;
    out.gene_id = std::string(gene.gene_id);
    out.k = gene.k;
    out.pass = gene.pass;
    std::string cds;
    std::int64_t read_length = 0;
    for (const GeneTrack* track : gene.tracks) {
        // The first non-empty reference among the tracks is used, while the read length is the
        // longest of them, so a distance counts as too far only if no file's reads could cover it.
        if (cds.empty()) cds = track->cds;
        read_length = std::max(read_length, track->read_length);
    }
    // Without a reference nothing can be written out, so the conclusion keeps its identity and
    // lists nothing.
    if (cds.empty()) return out;
    out.sum = summed_mutations(gene);
    out.read_length = read_length;
    // slice_starts has one entry more than there are slices and must not be empty, or the
    // subtraction wraps.
    const std::size_t slices = gene.tracks.front()->slice_starts.size() - 1;
    out.shadowed = shadowed_by_frameshifts(out.sum, slices);
    // The facts are taken once the sum, read length and shadowed flags are in place; the later
    // stages change other fields of out.
    const GeneFacts facts = facts_of(out);
    const SampleRecords records(gene, out.sum);
    std::vector<std::string_view> refused(records.all().size());
    list_mutants(out, facts, records, cds, refused);
    list_wild_type(out, gene, facts, records, cds);
    note_what_is_left_out(out, facts, records, refused);
    return out;
}

// The first word, which tools take for a FASTA record's name, made of no blank.
std::string name_part(std::string_view text) {
    // Without a blank, the find gives npos and the whole text is kept. "a|b c" becomes "a_b", as
    // '|' separates the header's fields, and a text that is empty or starts with a blank becomes
    // "_".
    std::string out(text.substr(0, text.find_first_of(" \t")));
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '|') c = '_';
    return out.empty() ? "_" : out;
}

std::string header_of(const GeneConclusion& c, const std::string& sample,
                      const ConcludedSequence& s, int number, std::string_view verification) {
    std::string out = ">";
    out.append(name_part(sample)).append("|").append(name_part(c.gene_id)).append("|");
    out.append(std::to_string(number)).append(" 基因=").append(c.gene_id);
    out.append(" 样品=").append(sample).append(" ");
    if (s.changes.empty()) out += "野生型";
    for (std::size_t i = 0; i < s.changes.size(); ++i)
        out.append(i ? ";" : "").append(s.changes[i]);
    out.append(" 比例=").append(formatted("%.4f", s.fraction));
    out.append(" 深度=").append(std::to_string(s.depth)).append(" ").append(verification);
    if (s.linkage_unconfirmed) out += " 连锁未经reads证实";
    if (s.linked_by_mates) out += " 连锁经配对reads证实";
    if (s.frameshift) out += " 移码（未拼接）";
    if (s.joined) out += " 未拼接出含全部突变的记录";
    // The full names were added unaltered after the first word; a line break in one would split
    // the header and be read as sequence.
    for (char& ch : out)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return out + "\n";
}

bool lists(const GeneConclusion* c, const std::string& sequence) {
    return c && std::any_of(c->sequences.begin(), c->sequences.end(),
                            [&](const ConcludedSequence& s) { return s.sequence == sequence; });
}

}  // namespace

std::vector<GeneConclusion> conclusions_of(const RunReport& report,
                                           const std::vector<Sample>& samples) {
    std::vector<GeneConclusion> out;
    for (const SampleGene& gene : genes_by_sample(report, samples))
        out.push_back(conclusion_of(gene));
    return out;
}

std::string conclusion_of_record(const GeneConclusion& c, const std::vector<std::string>& keys) {
    if (keys.empty()) {
        const bool wild = std::any_of(c.sequences.begin(), c.sequences.end(),
                                      [](const ConcludedSequence& s) { return s.keys.empty(); });
        return wild ? "列入" : "";
    }
    // The keys must match in order as well. Frameshifts are passed over because their key can
    // equal that of an in-frame change, which is what a record holds.
    for (const ConcludedSequence& s : c.sequences)
        if (s.keys == keys && !s.frameshift) return "列入";
    Combination held;
    for (const std::string& key : keys) {
        const auto m =
            std::find_if(c.sum.mutations.begin(), c.sum.mutations.end(),
                         [&](const ReportedMutation& x) { return x.searched && x.key == key; });
        // A key that is not among the searched changes cannot be judged, so nothing is said.
        if (m == c.sum.mutations.end()) return {};
        held.push_back(static_cast<std::size_t>(m - c.sum.mutations.begin()));
    }
    const GeneFacts facts = facts_of(c);
    const Linkage linkage = linkage_of(held, facts);
    std::string said = "未列入：";
    // If the linkage holds, the combination can only have lost on shares. linkage_of measures
    // distance by min and max, so the keys' order does not affect it.
    said.append(linkage.failure.empty() ? kNoShareLeft : linkage.failure);
    return said;
}

std::vector<const GeneConclusion*> other_passes(const std::vector<GeneConclusion>& all) {
    // The result runs parallel to all, with null where the other pass is absent. Its pointers and
    // the map's views refer into all, which must stay alive and unchanged while they are used.
    std::map<std::tuple<std::size_t, std::string_view, PassKind>, const GeneConclusion*> by_gene;
    for (const GeneConclusion& c : all)
        by_gene.emplace(std::tuple(c.sample, std::string_view(c.gene_id), c.pass), &c);
    std::vector<const GeneConclusion*> out;
    for (const GeneConclusion& c : all) {
        const PassKind other = c.pass == PassKind::first ? PassKind::verification : PassKind::first;
        const auto found = by_gene.find(std::tuple(c.sample, std::string_view(c.gene_id), other));
        out.push_back(found == by_gene.end() ? nullptr : found->second);
    }
    return out;
}

std::string render_conclusion_sequences(const RunReport& report) {
    const std::vector<Sample> samples = samples_of(report);
    return render_conclusion_sequences(samples, conclusions_of(report, samples));
}

std::string render_conclusion_sequences(const std::vector<Sample>& samples,
                                        const std::vector<GeneConclusion>& all) {
    const std::vector<const GeneConclusion*> others = other_passes(all);
    std::string out;
    const auto write = [&](const GeneConclusion& c, const ConcludedSequence& s, int number,
                           std::string_view verification) {
        out += header_of(c, samples[c.sample].name, s, number, verification) + s.sequence + "\n";
    };
    for (std::size_t g = 0; g < all.size(); ++g) {
        const GeneConclusion& c = all[g];
        const GeneConclusion* other = others[g];
        if (c.pass == PassKind::verification && other) continue;  // written with its first pass
        // Numbering runs on across both passes. If the first lists A and B and the verification B
        // and C, then A is 1 and unseen in verification, B is 2 and confirmed, and C is 3, from
        // verification only.
        int number = 0;
        for (const ConcludedSequence& s : c.sequences)
            write(c, s, ++number,
                  c.pass == PassKind::verification ? "仅验证轮"
                  : !other                         ? "验证轮未运行"
                  : lists(other, s.sequence)       ? "验证轮确认"
                                                   : "验证轮未见");
        // Past this point c is a first pass with a verification, whose sequences are added unless
        // c already lists the same text.
        if (c.pass == PassKind::verification || !other) continue;
        for (const ConcludedSequence& s : other->sequences)
            if (!lists(&c, s.sequence)) write(*other, s, ++number, "仅验证轮");
    }
    return out;
}

}  // namespace genestitch
