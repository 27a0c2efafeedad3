#include "assembly/mutation_links.hpp"

#include <algorithm>

#include "reference/notation.hpp"

namespace genestitch {

MutationLinks::MutationLinks(const WorkingCopy& marked, const std::vector<std::string>& keys)
    : size_(keys.size()), pairs_(keys.size() * keys.size(), 0) {
    for (std::size_t i = 0; i < keys.size(); ++i) index_.emplace(keys[i], i);
    // Marking knows where its markers stand; their keys are looked up, not searched for.
    std::vector<std::size_t> held;
    for (const MarkedRead& read : marked.reads) {
        held.clear();
        for (const TextSpan& span : read.markers) {
            const std::string_view key = std::string_view(read.text).substr(
                span.begin + kOpenBracket.size(),
                span.end - span.begin - kOpenBracket.size() - kCloseBracket.size());
            const auto found = index_.find(key);
            if (found != index_.end() &&
                std::find(held.begin(), held.end(), found->second) == held.end())
                held.push_back(found->second);
        }
        for (const std::size_t a : held)
            for (const std::size_t b : held) ++pairs_[a * size_ + b];
    }
}

int MutationLinks::both(std::string_view a, std::string_view b) const {
    const auto i = index_.find(a), j = index_.find(b);
    if (i == index_.end() || j == index_.end()) return 0;
    return pairs_[i->second * size_ + j->second];
}

}  // namespace genestitch
