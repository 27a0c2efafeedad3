#include "reads/evidence_reads.hpp"

namespace genestitch {

void EvidenceReads::consider(std::string_view header, std::string_view sequence, bool hit) {
    // Whether it holds a slice is all a read is asked here; each is placed later, on its own.
    last_taken_ = hit || collector_.holds_slice(sequence, /*sampled=*/false);
    if (!last_taken_) return;
    reads_.push_back({texts_.store(header), texts_.store(sequence), {}});
}

void EvidenceReads::quality(std::string_view quality) {
    if (!last_taken_) return;
    reads_[reads_.size() - 1].quality = texts_.store(quality);
    last_taken_ = false;
}

}  // namespace genestitch
