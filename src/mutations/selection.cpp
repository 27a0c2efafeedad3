/*
 * Turns the candidate texts that single reads propose into one gene's set of replacements to
 * assemble. Equal texts are counted first; the left side, the right side and the middle then add
 * their picks to one shared Selection, which is capped at the end. That order matters: the
 * position list reported in the middle step also shows what the sides included, and the cap ranks
 * the picks of all three steps together. Frame-breaking gaps take a separate path that applies the
 * same read threshold but reports nothing.
 */
#include "mutations/selection.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "method/parameters.hpp"
#include "reference/notation.hpp"
#include "text/list_text.hpp"

namespace genestitch {

namespace {

std::string key_of(const std::string& candidate) {
    return candidate.substr(0, candidate.find('@'));
}
std::string sequence_of(const std::string& candidate) {
    const std::size_t at = candidate.find('@');
    // The guard is needed because npos + 1 wraps to 0, so a candidate without "@" would come back
    // whole as its own sequence.
    return at == std::string::npos ? std::string{} : candidate.substr(at + 1);
}

long long first_slice_number(const std::string& candidate) {
    return key_numbers(key_of(candidate)).start;
}

// An empty tally gives 0, which is below kInclusionCount, so both select functions return before
// touching any state.
int maximum(const Tally& t) {
    int best = 0;
    for (const auto& entry : t) best = std::max(best, entry.second);
    return best;
}

struct Position {
    std::string display;
    long long first_number;
};

// Gathers one gene's picks across several calls. It holds the session and the gene id by
// reference, so both must outlive it.
class Selector {
  public:
    Selector(Session& session, const std::string& gene_id) : session_(session), gene_id_(gene_id) {}

    // Picks by the highest count and returns that count, so the caller can tell whether to try the
    // backup list. Below kInclusionCount it records and reports nothing, which lets a second call
    // start clean.
    int select_side(const Tally& t) {
        const int max = maximum(t);
        if (max < kInclusionCount) return max;
        std::vector<std::string> included;
        for (const auto& [candidate, count] : t) {
            if (count >= kInclusionCount) include(candidate, count, included);
            // Ties are all chosen: with counts 6, 6 and 3 under different keys the first two enter
            // the table and the third is only listed. Tied candidates of one key share an entry,
            // and the support kept is the last one's.
            if (count == max) choose(key_of(candidate), candidate, count);
        }
        if (included.size() > 1) warn_competing(included);
        // A maximum below kWarningCount means that every included candidate has 3 or 4 reads, so
        // the whole list is named. With counts 7 and 3 the weaker one appears only in the
        // competing warning.
        if (max < kWarningCount) warn_low_support(included);
        return max;
    }

    // Unlike a side, the middle can hold mutations at several places, so each region key with
    // enough reads gets its own pick, not just the best-supported candidate.
    void select_middle(const Tally& t) {
        const int max = maximum(t);
        if (max < kInclusionCount) return;
        std::vector<std::string> included;
        std::vector<std::pair<std::string, int>> counted;
        std::vector<std::string> warnings;
        for (const auto& [candidate, count] : t) {
            if (count >= kInclusionCount) {
                include(candidate, count, included);
                // Grows in step with included: resolve_duplicates uses one index for both.
                counted.emplace_back(candidate, count);
                if (count < kWarningCount) warnings.push_back(included.back());
            }
            // Settles the selection when only one candidate has enough reads; with more,
            // resolve_duplicates chooses again for every key.
            if (count == max) choose(key_of(candidate), candidate, count);
        }
        if (!warnings.empty()) warn_low_support(warnings);
        list_positions();
        if (counted.size() > 1) resolve_duplicates(counted, included);
    }

    // Keeps the best-supported entries (the earlier on equal support) in table order.
    void cap_table() {
        const std::size_t n = selected_.table.size();
        const auto cap = static_cast<std::size_t>(kCombinationCap);
        if (n <= cap) return;
        std::vector<std::string> ranked = selected_.table.keys();
        std::stable_sort(ranked.begin(), ranked.end(), [this](const auto& a, const auto& b) {
            return selected_.support.at(a) > selected_.support.at(b);
        });
        // Holds copies of the keys, so erasing from the table below cannot disturb it. With 14
        // entries it gets the two ranked last.
        const std::unordered_set<std::string> dropped(ranked.begin() + cap, ranked.end());
        std::vector<std::string> removed;
        // Walks the table rather than the set, whose order is arbitrary, to keep the cut entries
        // in table order. Their support must be read here, before the erasing.
        for (const auto& [key, sequence] : selected_.table)
            if (dropped.count(key)) {
                removed.push_back(display_form(key + "@" + sequence, selected_.support.at(key)));
                selected_.cut.push_back({key, sequence, selected_.support.at(key)});
            }
        for (const std::string& key : dropped) {
            selected_.table.erase(key);
            selected_.support.erase(key);
        }
        const std::string most = std::to_string(kCombinationCap);
        const std::string message = gene_id_ + "突变位置共" + std::to_string(n) + "个，超过" +
                                    most + "个，只对reads数最多的" + most +
                                    "个进行组合拼接，以下不参与拼接：";
        const std::string list = list_text(removed);
        session_.report(message + " " + list, " " + message + list);
    }

    // Moves the result out, so it must be the last call on the selector.
    Selection take() { return std::move(selected_); }

  private:
    // Writes table and support together: cap_table looks up the support of every table key with
    // at(), which throws if one is missing.
    void choose(const std::string& key, const std::string& candidate, int count) {
        selected_.table.set(key, sequence_of(candidate));
        selected_.support[key] = count;
    }

    void include(const std::string& candidate, int count, std::vector<std::string>& included) {
        included.push_back(display_form(candidate, count));
        positions_.push_back({included.back(), first_slice_number(candidate)});
    }

    void list_positions() {
        // Holds the sides' inclusions too, in the order they were added; the stable sort keeps
        // that order among equal slice numbers.
        std::stable_sort(
            positions_.begin(), positions_.end(),
            [](const Position& a, const Position& b) { return a.first_number < b.first_number; });
        std::vector<std::string> shown;
        for (const Position& p : positions_) shown.push_back(p.display);
        const std::string list = list_text(shown);
        session_.report(gene_id_ + "存在以下可能突变位置： " + list,
                        " " + gene_id_ + "存在以下可能突变位置：" + list);
    }

    // Gives each region key exactly one candidate: keys with a single candidate take it, and keys
    // with several are reported and then take the best supported.
    void resolve_duplicates(const std::vector<std::pair<std::string, int>>& counted,
                            const std::vector<std::string>& included) {
        std::vector<std::string> keys;
        std::unordered_map<std::string, std::vector<std::size_t>> members;
        for (std::size_t i = 0; i < counted.size(); ++i) {
            const std::string key = key_of(counted[i].first);
            auto [it, inserted] = members.try_emplace(key);
            if (inserted) keys.push_back(key);
            it->second.push_back(i);
        }
        for (const std::string& key : keys)
            if (members[key].size() == 1)
                choose(key, counted[members[key][0]].first, counted[members[key][0]].second);
        std::vector<std::string> duplicates;
        for (std::size_t i = 0; i < counted.size(); ++i)
            if (members[key_of(counted[i].first)].size() > 1) duplicates.push_back(included[i]);
        if (!duplicates.empty()) {
            const std::string list = list_text(duplicates);
            session_.report("请注意 " + list, gene_id_ + " 请注意" + list);
        }
        for (const std::string& key : keys) {
            const auto& group = members[key];
            if (group.size() < 2) continue;
            std::size_t best = group.front();
            // The strict comparison keeps the first of equals: counts 4, 7 and 7 pick the second
            // candidate. This overrides the tie that select_middle left to the last one.
            for (std::size_t i : group)
                if (counted[i].second > counted[best].second) best = i;
            choose(key, counted[best].first, counted[best].second);
        }
    }

    // Several candidates of one side have enough reads.
    void warn_competing(const std::vector<std::string>& included) {
        const std::string list = list_text(included);
        session_.report("请注意 " + list, " 请注意" + list);
    }

    void warn_low_support(const std::vector<std::string>& warnings) {
        const std::string list = list_text(warnings);
        const std::string fewer = std::to_string(kWarningCount);
        session_.report(std::string("警告！以下为序列数小于") + fewer + "的突变位置： " + list,
                        std::string(" 警告！以下为序列数小于") + fewer + "的突变位置：" + list);
    }

    Session& session_;
    const std::string& gene_id_;
    Selection selected_;
    std::vector<Position> positions_;
};

}  // namespace

Tally tally(const std::vector<std::string>& candidates) {
    Tally out;
    // The views point into the caller's strings, which stay put, and not into out, whose strings
    // may move as it grows.
    std::unordered_map<std::string_view, std::size_t> index;
    for (const std::string& c : candidates) {
        auto [it, inserted] = index.try_emplace(c, out.size());
        if (inserted)
            out.emplace_back(c, 1);
        else
            ++out[it->second].second;
    }
    return out;
}

std::string display_form(const std::string& candidate, int count) {
    return candidate + "为" + std::to_string(count) + "条";
}

Selection select_mutations(Session& session, const std::string& gene_id,
                           const CandidateLists& lists) {
    Selector selector(session, gene_id);
    for (const SideCandidates* side : {&lists.left, &lists.right}) {
        const int max = selector.select_side(tally(side->primary));
        // The backup list holds one candidate per open read, so it is tried only when the primary
        // one selected nothing and at least kBackupOpenReads reads are open.
        if (max < kInclusionCount && side->open_reads >= kBackupOpenReads)
            selector.select_side(tally(side->backup));
    }
    selector.select_middle(tally(lists.middle));
    selector.cap_table();
    return selector.take();
}

// No best candidate is picked and no cap applies: two texts of one key with 3 and 8 reads both
// come out.
std::vector<OutOfFrameMutation> out_of_frame_mutations(const std::vector<std::string>& candidates) {
    std::vector<OutOfFrameMutation> out;
    for (const auto& [candidate, count] : tally(candidates))
        if (count >= kInclusionCount)
            out.push_back({key_of(candidate), sequence_of(candidate), count});
    return out;
}

}  // namespace genestitch
