#include "reads/evidence_reads.hpp"

#include <utility>

#include "method/parameters.hpp"

namespace genestitch {

void EvidenceReads::consider(std::string_view header, std::string_view sequence, bool hit,
                             bool no_slice) {
    // Whether it holds a slice is all a read is asked here; each is placed later, on its own.
    take_if(header, sequence,
            hit || (!no_slice && collector_.holds_slice(sequence, /*sampled=*/false)));
}

void EvidenceReads::take_if(std::string_view header, std::string_view sequence, bool taken) {
    last_taken_ = taken;
    if (!taken) return;
    // A batch goes once full and its last read's quality line is in: at the next read taken.
    if (batch_.size() == kEvidenceBatchReads) hand_on();
    batch_.add(header, sequence);
}

void EvidenceReads::quality(std::string_view quality) {
    if (!last_taken_) return;
    batch_.set_last_quality(quality);
    last_taken_ = false;
}

void EvidenceReads::finish() {
    if (batch_.size() > 0) hand_on();
}

void EvidenceReads::hand_on() {
    sink_.take(std::exchange(batch_, sink_.empty_batch()));
}

}  // namespace genestitch
