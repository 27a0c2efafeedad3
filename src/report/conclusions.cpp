#include "report/conclusions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "method/parameters.hpp"
#include "reference/notation.hpp"
#include "report/number_text.hpp"

namespace genestitch {

namespace {

// What the result files hold of one combination of the sample's changes.
struct RecordSeen {
    std::string name, grade;
    bool reliable = false;
};

using Combination = std::vector<std::size_t>;  // summed mutations, in gene order

// The sampling variance of a change's share; never nought, so that a share of all or none of
// the reads still has room to agree with another.
double share_variance(const MutationEvidence& e) {
    const double depth = std::max(1, e.depth());
    const double f = e.fraction();
    return std::max(f * (1 - f), 1 / depth) / depth;
}

bool shares_agree(const MutationEvidence& a, const MutationEvidence& b) {
    return std::abs(a.fraction() - b.fraction()) <=
           kShareAgreementErrors * std::sqrt(share_variance(a) + share_variance(b));
}

// The sample's records by the combination they hold, a reliable one before the others.
std::map<Combination, RecordSeen> records_of(const SampleGene& gene, const SampleMutations& sum) {
    std::map<Combination, RecordSeen> out;
    for (std::size_t f = 0; f < gene.tracks.size(); ++f) {
        const GeneTrack& t = *gene.tracks[f];
        std::unordered_map<std::string_view, std::size_t> index;
        for (std::size_t i = 0; i < t.mutations.size(); ++i)
            if (t.mutations[i].searched) index.emplace(t.mutations[i].key, sum.place[f][i]);
        for (const ReportedRecord& r : t.records) {
            Combination held;
            bool known = true;
            for (const std::string& key : r.mutation_keys) {
                const auto found = index.find(key);
                known = known && found != index.end();
                if (known) held.push_back(found->second);
            }
            if (!known) continue;
            std::sort(held.begin(), held.end(), [&](std::size_t a, std::size_t b) {
                return sum.mutations[a].cds_begin < sum.mutations[b].cds_begin;
            });
            const auto [at, fresh] = out.try_emplace(held, RecordSeen{r.name, r.grade, r.reliable});
            if (!fresh && r.reliable && !at->second.reliable)
                at->second = {r.name, r.grade, r.reliable};
        }
    }
    return out;
}

constexpr std::string_view kOtherReading = "是移码的另一种读法：同一批reads在末端读码框外";

// A changed start or end that is real out of frame: the search's in-frame text of the same end
// comes from the same reads (the slices' length cut from them), so it is no change of its own.
bool shadowed_by_a_frameshift(const ReportedMutation& m, const SampleMutations& sum,
                              std::size_t slices) {
    if (m.out_of_frame) return false;
    const KeyNumbers numbers = key_numbers(m.key);
    const auto last = static_cast<long long>(slices);
    const bool end =
        numbers.is_region && !numbers.is_insertion() && (numbers.start == 1 || numbers.end == last);
    return end && std::any_of(sum.mutations.begin(), sum.mutations.end(),
                              [&](const ReportedMutation& other) {
                                  return other.out_of_frame && other.key == m.key &&
                                         is_real(other.evidence.verdict());
                              });
}

// Why the reads do not show a combination's changes in one molecule; empty when they do.
struct Linkage {
    std::string failure;
    bool unconfirmed = false;
    bool by_mates = false;
};

Linkage linkage_of(const Combination& c, const SampleMutations& sum, int k,
                   std::int64_t read_length, std::size_t slices) {
    Linkage out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const ReportedMutation& a = sum.mutations[c[i]];
        if (!is_real(a.evidence.verdict())) return {"含可能是测序错误的突变", false};
        if (shadowed_by_a_frameshift(a, sum, slices)) return {std::string(kOtherReading), false};
        for (std::size_t j = i + 1; j < c.size(); ++j) {
            const ReportedMutation& b = sum.mutations[c[j]];
            // Both places with a flanking slice on each side must fit in one read.
            const std::size_t first = std::min(a.cds_begin, b.cds_begin);
            const std::size_t last = std::max(a.cds_end, b.cds_end);
            const auto span = static_cast<std::int64_t>(last - first) + 2 * k;
            if (span > read_length && sum.by_fragments &&
                sum.both(c[i], c[j]) >= kLinkedReadsNeeded) {
                out.by_mates = true;
                continue;
            }
            if (span > read_length) {
                if (!shares_agree(a.evidence, b.evidence))
                    out.failure = "距离超过读长，且比例不一致";
                out.unconfirmed = true;
                continue;
            }
            const int together = sum.both(c[i], c[j]);
            if (together == 0) return {"组合未见于同一reads", false};
            if (together < kLinkedReadsNeeded)
                return {"同时携带的reads不足" + std::to_string(kLinkedReadsNeeded) + "条", false};
        }
    }
    return out;
}

// The reference with the combination's changes, as the assembly writes it.
std::string sequence_with(const std::string& cds, const Combination& c,
                          const SampleMutations& sum) {
    std::string out;
    std::size_t at = 0;
    for (const std::size_t i : c) {
        const ReportedMutation& m = sum.mutations[i];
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
    if (!s.taken[i]) return true;
    return s.left[i] * e.depth() >= kInclusionCount &&
           s.left[i] > kShareAgreementErrors * std::sqrt(s.variance[i]);
}

// The combinations the records hold, all of whose changes are real and shown together, the
// larger first, then the commoner: each takes from its changes what the rarest of them has left.
void list_mutants(GeneConclusion& out, const SampleGene& gene, const SampleMutations& sum,
                  const std::map<Combination, RecordSeen>& records, const std::string& cds,
                  std::int64_t read_length, std::map<Combination, std::string>& refused) {
    const std::size_t slices = gene.tracks.front()->slice_starts.size() - 1;
    struct Candidate {
        Combination changes;
        const RecordSeen* record = nullptr;  // none for a frameshift or a joined sequence
        bool unconfirmed = false;
        bool by_mates = false;
    };
    std::vector<Candidate> candidates;
    for (const auto& [c, record] : records) {
        if (c.empty()) continue;
        const Linkage linkage = linkage_of(c, sum, gene.k, read_length, slices);
        if (!linkage.failure.empty())
            refused[c] = linkage.failure;
        else
            candidates.push_back({c, &record, linkage.unconfirmed, linkage.by_mates});
    }
    // Real changes too far apart for one read whose shares agree are one molecule even where no
    // record was assembled with all of them (too few reads over the whole stretch).
    Combination all_real;
    for (std::size_t i = 0; i < sum.mutations.size(); ++i)
        if (sum.mutations[i].searched && is_real(sum.mutations[i].evidence.verdict()) &&
            !shadowed_by_a_frameshift(sum.mutations[i], sum, slices))
            all_real.push_back(i);
    std::sort(all_real.begin(), all_real.end(), [&](std::size_t a, std::size_t b) {
        return sum.mutations[a].cds_begin < sum.mutations[b].cds_begin;
    });
    if (all_real.size() > 1 && records.count(all_real) == 0) {
        const Linkage linkage = linkage_of(all_real, sum, gene.k, read_length, slices);
        if (linkage.failure.empty() && (linkage.unconfirmed || linkage.by_mates))
            candidates.push_back({all_real, nullptr, linkage.unconfirmed, linkage.by_mates});
    }
    for (std::size_t i = 0; i < sum.mutations.size(); ++i)
        if (sum.mutations[i].out_of_frame && is_real(sum.mutations[i].evidence.verdict()))
            candidates.push_back({{i}, nullptr, false, false});
    const auto least_share = [&](const Combination& c) {
        double least = 1;
        for (const std::size_t i : c) least = std::min(least, sum.mutations[i].evidence.fraction());
        return least;
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Candidate& a, const Candidate& b) {
                         if (a.changes.size() != b.changes.size())
                             return a.changes.size() > b.changes.size();
                         return least_share(a.changes) > least_share(b.changes);
                     });
    const std::size_t n = sum.mutations.size();
    Shares shares{std::vector<double>(n), std::vector<double>(n), std::vector<bool>(n, false)};
    for (std::size_t i = 0; i < n; ++i) {
        shares.left[i] = sum.mutations[i].evidence.fraction();
        shares.variance[i] = share_variance(sum.mutations[i].evidence);
    }
    for (const Candidate& c : candidates) {
        if (!std::all_of(c.changes.begin(), c.changes.end(), [&](std::size_t i) {
                return leaves_a_share(shares, i, sum.mutations[i].evidence);
            })) {
            refused[c.changes] = "reads未显示它单独存在：其突变已归入含更多突变的序列";
            continue;
        }
        std::size_t rarest = c.changes.front();
        for (const std::size_t i : c.changes)
            if (shares.left[i] < shares.left[rarest]) rarest = i;
        const double share = shares.left[rarest];
        const double variance = share_variance(sum.mutations[rarest].evidence);
        ConcludedSequence listed;
        listed.keys.reserve(c.changes.size());
        listed.depth = std::numeric_limits<int>::max();
        for (const std::size_t i : c.changes) {
            const ReportedMutation& m = sum.mutations[i];
            listed.keys.push_back(m.key);
            listed.changes.push_back(m.notation.dna);
            listed.depth = std::min(listed.depth, m.evidence.depth());
            shares.left[i] -= share;
            shares.variance[i] += variance;
            shares.taken[i] = true;
        }
        listed.sequence = sequence_with(cds, c.changes, sum);
        listed.fraction = share;
        listed.linkage_unconfirmed = c.unconfirmed;
        listed.linked_by_mates = c.by_mates && !c.unconfirmed;
        listed.frameshift = c.record == nullptr && sum.mutations[c.changes.front()].out_of_frame;
        listed.joined = c.record == nullptr && !listed.frameshift;
        if (c.record) {
            listed.record = c.record->name;
            listed.record_grade = c.record->grade;
            listed.reliable = c.record->reliable;
        }
        out.sequences.push_back(std::move(listed));
    }
}

// The wild type, where it was assembled and every real change leaves the reference a share.
void list_wild_type(GeneConclusion& out, const SampleGene& gene, const SampleMutations& sum,
                    const std::map<Combination, RecordSeen>& records, const std::string& cds) {
    const auto record = records.find(Combination{});
    if (record == records.end()) return;
    double share = 1;
    for (const ConcludedSequence& s : out.sequences) share -= s.fraction;
    int depth = std::numeric_limits<int>::max();
    bool any_real = false;
    const std::size_t slices = gene.tracks.front()->slice_starts.size() - 1;
    for (const ReportedMutation& m : sum.mutations) {
        if (!is_real(m.evidence.verdict()) || shadowed_by_a_frameshift(m, sum, slices)) continue;
        any_real = true;
        if (m.evidence.reference < kInclusionCount) return;
        depth = std::min(depth, m.evidence.depth());
    }
    if (share <= 0) return;
    if (!any_real) {
        // The reads at the gene's thinnest slice, over the sample's files.
        std::vector<int> reads;
        for (const GeneTrack* t : gene.tracks) {
            reads.resize(std::max(reads.size(), t->slice_reads.size()), 0);
            for (std::size_t i = 0; i < t->slice_reads.size(); ++i) reads[i] += t->slice_reads[i];
        }
        depth = reads.empty() ? 0 : *std::min_element(reads.begin(), reads.end());
    }
    ConcludedSequence wild;
    wild.sequence = cds;
    wild.fraction = share;
    wild.depth = depth;
    wild.record = record->second.name;
    wild.record_grade = record->second.grade;
    wild.reliable = record->second.reliable;
    out.sequences.insert(out.sequences.begin(), std::move(wild));
}

void note_what_is_left_out(GeneConclusion& out, const SampleMutations& sum,
                           const std::map<Combination, RecordSeen>& records,
                           const std::map<Combination, std::string>& refused, std::size_t slices) {
    for (const auto& [c, record] : records) {
        const auto why = refused.find(c);
        if (c.empty() || why == refused.end()) continue;
        LeftOutRecord left{{}, record.name, record.reliable, why->second};
        for (const std::size_t i : c) left.keys.push_back(sum.mutations[i].key);
        out.left_out.push_back(std::move(left));
    }
    for (std::size_t i = 0; i < sum.mutations.size(); ++i) {
        const ReportedMutation& m = sum.mutations[i];
        if (!is_real(m.evidence.verdict())) continue;
        const bool listed = std::any_of(
            out.sequences.begin(), out.sequences.end(), [&](const ConcludedSequence& s) {
                return std::find(s.keys.begin(), s.keys.end(), m.key) != s.keys.end();
            });
        if (listed) continue;
        const bool recorded = std::any_of(records.begin(), records.end(), [&](const auto& r) {
            return std::find(r.first.begin(), r.first.end(), i) != r.first.end();
        });
        if (shadowed_by_a_frameshift(m, sum, slices)) {
            out.unlisted.push_back({m.notation.dna, std::string(kOtherReading)});
            continue;
        }
        out.unlisted.push_back({m.notation.dna, !m.searched ? "未参与组合拼接"
                                                : !recorded ? "未拼接出含该突变的记录"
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
    for (const GeneTrack* t : gene.tracks) {
        if (cds.empty()) cds = t->cds;
        read_length = std::max(read_length, t->read_length);
    }
    if (cds.empty()) return out;
    const SampleMutations sum = summed_mutations(gene);
    const auto records = records_of(gene, sum);
    std::map<Combination, std::string> refused;
    list_mutants(out, gene, sum, records, cds, read_length, refused);
    list_wild_type(out, gene, sum, records, cds);
    note_what_is_left_out(out, sum, records, refused, gene.tracks.front()->slice_starts.size() - 1);
    return out;
}

// The first word, which tools take for a FASTA record's name, made of no blank.
std::string name_part(std::string_view text) {
    std::string out(text.substr(0, text.find_first_of(" \t")));
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '|') c = '_';
    return out.empty() ? "_" : out;
}

std::string header_of(const GeneConclusion& c, const std::string& sample,
                      const ConcludedSequence& s, int number, std::string_view verification) {
    std::string out = ">" + name_part(sample) + "|" + name_part(c.gene_id) + "|" +
                      std::to_string(number) + " 基因=" + c.gene_id + " 样品=" + sample + " ";
    if (s.changes.empty()) out += "野生型";
    for (std::size_t i = 0; i < s.changes.size(); ++i) out += (i ? ";" : "") + s.changes[i];
    out += " 比例=" + formatted("%.4f", s.fraction) + " 深度=" + std::to_string(s.depth) + " " +
           std::string(verification);
    if (s.linkage_unconfirmed) out += " 连锁未经reads证实";
    if (s.linked_by_mates) out += " 连锁经配对reads证实";
    if (s.frameshift) out += " 移码（未拼接）";
    if (s.joined) out += " 未拼接出含全部突变的记录";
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
    for (const ConcludedSequence& s : c.sequences)
        if (s.keys == keys && !s.frameshift) return "列入";
    for (const LeftOutRecord& left : c.left_out)
        if (left.keys == keys) return "未列入：" + left.reason;
    return {};
}

const GeneConclusion* other_pass(const std::vector<GeneConclusion>& all,
                                 const GeneConclusion& one) {
    for (const GeneConclusion& c : all)
        if (c.sample == one.sample && c.gene_id == one.gene_id && c.pass != one.pass) return &c;
    return nullptr;
}

std::string render_conclusion_sequences(const RunReport& report) {
    const std::vector<Sample> samples = samples_of(report);
    const std::vector<GeneConclusion> all = conclusions_of(report, samples);
    std::string out;
    const auto write = [&](const GeneConclusion& c, const ConcludedSequence& s, int number,
                           std::string_view verification) {
        out += header_of(c, samples[c.sample].name, s, number, verification) + s.sequence + "\n";
    };
    for (const GeneConclusion& c : all) {
        const GeneConclusion* other = other_pass(all, c);
        if (c.pass == PassKind::verification && other) continue;  // written with its first pass
        int number = 0;
        for (const ConcludedSequence& s : c.sequences)
            write(c, s, ++number,
                  c.pass == PassKind::verification ? "仅验证轮"
                  : !other                         ? "验证轮未运行"
                  : lists(other, s.sequence)       ? "验证轮确认"
                                                   : "验证轮未见");
        if (c.pass == PassKind::verification || !other) continue;
        for (const ConcludedSequence& s : other->sequences)
            if (!lists(&c, s.sequence)) write(*other, s, ++number, "仅验证轮");
    }
    return out;
}

}  // namespace genestitch
