#include "reads/next_pass_reads.hpp"

namespace genestitch {

NextPassReads::NextPassReads(const ReferenceGenes& genes, int k, Strands strands)
    : genes_(genes),
      k_(k),
      strands_(strands),
      table_(std::make_shared<const SliceTable>(cut_slices(genes, k))),
      collector_(std::make_unique<HitCollector>(*table_, /*keep_marked_text=*/false, strands)) {}

NextPassSearch NextPassReads::ahead_of(const ByteSource& input) {
    files_.push_back(std::make_unique<KeptReads>(input.name(), input.stamp(), budget_));
    return {*collector_, *files_.back()};
}

// The slices stay: the verification pass searches the kept reads of each file ahead with them.
void NextPassReads::stop_searching() {
    collector_.reset();
    for (std::size_t file = 0; file < files_.size(); ++file) drop_if_incomplete(file);
}

void NextPassReads::hits_gone(std::size_t file) {
    drop_if_incomplete(file);
}

const KeptReads* NextPassReads::kept_for(std::size_t file, const ByteSource& input,
                                         const ReferenceGenes& genes, int k) const {
    if (file >= files_.size() || !files_[file] || k != k_ || genes != genes_) return nullptr;
    return files_[file]->stand_for(input) ? files_[file].get() : nullptr;
}

void NextPassReads::drop_if_incomplete(std::size_t file) {
    if (file < files_.size() && files_[file] && !files_[file]->complete()) files_[file].reset();
}

void NextPassReads::search_ahead(std::size_t file) {
    if (file >= files_.size() || !files_[file] || !files_[file]->complete()) return;
    if (searches_.size() <= file) searches_.resize(file + 1);
    // A collector of its own: the reading of the next file goes on with this one's.
    searches_[file] =
        std::async(std::launch::async, [table = table_, strands = strands_, &kept = *files_[file]] {
            HitCollector collector(*table, /*keep_marked_text=*/false, strands);
            return search_kept_reads(kept, collector);
        });
}

std::optional<CleanDataFile> NextPassReads::searched_ahead(std::size_t file) {
    if (file >= searches_.size() || !searches_[file].valid()) return std::nullopt;
    return searches_[file].get();
}

void NextPassReads::release(std::size_t file) {
    // A search's future, let go, waits for it: it is done with the kept reads before they go.
    if (file < searches_.size()) searches_[file] = {};
    if (file < files_.size()) files_[file].reset();
}

}  // namespace genestitch
