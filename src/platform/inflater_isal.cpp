#include <isa-l/igzip_lib.h>

#include <cstring>

#include "platform/byte_source.hpp"
#include "platform/inflater.hpp"

namespace genestitch {

// ISA-L checks a member's CRC but not its length field, which is kept here: the last eight bytes
// of the member, taken as they pass, against the bytes the member gave.
struct Inflater::State {
    inflate_state inflate{};
    std::uint8_t tail[8]{};
    std::size_t tail_size = 0;
    std::uint32_t produced = 0;  // modulo 2^32, as the length field
};

Inflater::Inflater() : state_(std::make_unique<State>()) {
    next_member();
}

Inflater::~Inflater() = default;

Inflater::Step Inflater::inflate(const std::uint8_t* in, std::size_t in_size, std::uint8_t* out,
                                 std::size_t out_size) {
    inflate_state& s = state_->inflate;
    s.next_in = const_cast<std::uint8_t*>(in);
    s.avail_in = static_cast<std::uint32_t>(in_size);
    s.next_out = out;
    s.avail_out = static_cast<std::uint32_t>(out_size);
    const int result = isal_inflate(&s);
    if (result != ISAL_DECOMP_OK) throw DamagedInput("isal_inflate " + std::to_string(result));
    Step step{in_size - s.avail_in, out_size - s.avail_out, s.block_state == ISAL_BLOCK_FINISH};
    state_->produced += static_cast<std::uint32_t>(step.produced);
    // Keep the last eight bytes consumed, which at the member's end are its trailer.
    for (std::size_t i = step.consumed > 8 ? step.consumed - 8 : 0; i < step.consumed; ++i) {
        if (state_->tail_size == 8) {
            std::memmove(state_->tail, state_->tail + 1, 7);
            --state_->tail_size;
        }
        state_->tail[state_->tail_size++] = in[i];
    }
    if (step.member_ended) {
        const std::uint8_t* size = state_->tail + 4;
        const std::uint32_t length =
            static_cast<std::uint32_t>(size[0]) | static_cast<std::uint32_t>(size[1]) << 8 |
            static_cast<std::uint32_t>(size[2]) << 16 | static_cast<std::uint32_t>(size[3]) << 24;
        if (state_->tail_size < 8 || length != state_->produced)
            throw DamagedInput("incorrect length check");
    }
    return step;
}

void Inflater::next_member() {
    isal_inflate_init(&state_->inflate);
    state_->inflate.crc_flag = ISAL_GZIP;
    state_->tail_size = 0;
    state_->produced = 0;
}

}  // namespace genestitch
