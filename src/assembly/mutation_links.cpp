#include "assembly/mutation_links.hpp"

#include "reference/notation.hpp"

namespace genestitch {

MutationLinks::MutationLinks(const WorkingCopy& marked, const std::vector<std::string>& keys)
    : size_(keys.size()), pairs_(keys.size() * keys.size(), 0) {
    for (std::size_t i = 0; i < keys.size(); ++i) index_.emplace(keys[i], i);
    std::vector<std::string> markers;
    for (const std::string& key : keys) markers.push_back(marker(key));
    std::vector<std::size_t> held;
    for (const MarkedRead& read : marked.reads) {
        held.clear();
        for (std::size_t i = 0; i < markers.size(); ++i)
            if (read.text.find(markers[i]) != std::string::npos) held.push_back(i);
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
