#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <cstring>

#include "io/byte_source.hpp"
#include "io/inflater.hpp"

namespace genestitch {

namespace {

constexpr std::uint8_t kHeaderCrcFlag = 0x02;
constexpr std::uint8_t kExtraFlag = 0x04;
constexpr std::uint8_t kNameFlag = 0x08;
constexpr std::uint8_t kCommentFlag = 0x10;
constexpr std::uint8_t kReservedFlags = 0xE0;

// A member's header (RFC 1952), read here rather than by ISA-L, whose own reader misreads a
// header that arrives in pieces (an extra field cut between two reads, as in BGZF files).
class HeaderReader {
  public:
    bool done() const { return field_ == Field::done; }

    // Takes header bytes from `in`; returns how many it took. Throws DamagedInput on a header
    // that is not gzip's.
    std::size_t consume(const std::uint8_t* in, std::size_t size) {
        std::size_t at = 0;
        while (at < size && field_ != Field::done) {
            const std::size_t before = at;
            const Field field = field_;
            step(in, size, at);
            // The header's own check covers every byte before it.
            if (field != Field::header_crc) crc_ = crc32_gzip_refl(crc_, in + before, at - before);
        }
        return at;
    }

  private:
    enum class Field { fixed, extra_length, extra, name, comment, header_crc, done };

    void step(const std::uint8_t* in, std::size_t size, std::size_t& at) {
        switch (field_) {
            case Field::fixed:
                if (!collect(in, size, at, 10)) return;
                if (held_[0] != 0x1F || held_[1] != 0x8B || held_[2] != 8 ||
                    (held_[3] & kReservedFlags) != 0)
                    throw DamagedInput("not a gzip header");
                flags_ = held_[3];
                return next_field(Field::extra_length);
            case Field::extra_length:
                if (!(flags_ & kExtraFlag)) return next_field(Field::name);
                if (!collect(in, size, at, 2)) return;
                extra_left_ = held_[0] | static_cast<std::size_t>(held_[1]) << 8;
                return next_field(Field::extra);
            case Field::extra: {
                const std::size_t n = std::min(extra_left_, size - at);
                at += n;
                extra_left_ -= n;
                if (extra_left_ == 0) next_field(Field::name);
                return;
            }
            case Field::name:
                if (!(flags_ & kNameFlag) || skip_text(in, size, at)) next_field(Field::comment);
                return;
            case Field::comment:
                if (!(flags_ & kCommentFlag) || skip_text(in, size, at))
                    next_field(Field::header_crc);
                return;
            case Field::header_crc: {
                if (!(flags_ & kHeaderCrcFlag)) return next_field(Field::done);
                if (!collect(in, size, at, 2)) return;
                if (static_cast<std::uint32_t>(held_[0] | held_[1] << 8) != (crc_ & 0xFFFF))
                    throw DamagedInput("header crc mismatch");
                return next_field(Field::done);
            }
            case Field::done:
                return;
        }
    }

    // Holds bytes of a fixed-size field until it has `need` of them.
    bool collect(const std::uint8_t* in, std::size_t size, std::size_t& at, std::size_t need) {
        const std::size_t n = std::min(need - held_size_, size - at);
        std::memcpy(held_ + held_size_, in + at, n);
        held_size_ += n;
        at += n;
        return held_size_ == need;
    }

    // Skips a zero-terminated text; true once its zero has passed.
    static bool skip_text(const std::uint8_t* in, std::size_t size, std::size_t& at) {
        const void* zero = std::memchr(in + at, 0, size - at);
        if (!zero) {
            at = size;
            return false;
        }
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - in) + 1;
        return true;
    }

    void next_field(Field field) {
        field_ = field;
        held_size_ = 0;
    }

    Field field_ = Field::fixed;
    std::uint8_t flags_ = 0;
    std::uint8_t held_[10]{};
    std::size_t held_size_ = 0;
    std::size_t extra_left_ = 0;
    std::uint32_t crc_ = 0;  // of the header bytes so far, for its own check
};

}  // namespace

// ISA-L inflates the deflate data and checks the CRC of the trailer after it; the length field
// is checked here: the last eight bytes of the member, taken as they pass, against the bytes the
// member gave.
struct Inflater::State {
    HeaderReader header;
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
    std::size_t header_bytes = 0;
    if (!state_->header.done()) {
        header_bytes = state_->header.consume(in, in_size);
        in += header_bytes;
        in_size -= header_bytes;
        if (!state_->header.done()) return {header_bytes, 0, false, nullptr};
    }
    inflate_state& s = state_->inflate;
    s.next_in = const_cast<std::uint8_t*>(in);
    s.avail_in = static_cast<std::uint32_t>(in_size);
    s.next_out = out;
    s.avail_out = static_cast<std::uint32_t>(out_size);
    const int result = isal_inflate(&s);
    Step step{header_bytes + in_size - s.avail_in, out_size - s.avail_out,
              s.block_state == ISAL_BLOCK_FINISH, nullptr};
    // What was decoded before the fault still counts: the reader shows the records before it.
    if (result != ISAL_DECOMP_OK) {
        step.damage = result == ISAL_INCORRECT_CHECKSUM ? "incorrect data check" : "isal_inflate";
        step.member_ended = false;
        return step;
    }
    state_->produced += static_cast<std::uint32_t>(step.produced);
    // Keep the last eight bytes consumed, which at the member's end are its trailer.
    const std::size_t consumed = in_size - s.avail_in;
    for (std::size_t i = consumed > 8 ? consumed - 8 : 0; i < consumed; ++i) {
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
        if (state_->tail_size < 8 || length != state_->produced) {
            step.damage = "incorrect length check";
            step.member_ended = false;
        }
    }
    return step;
}

void Inflater::next_member() {
    state_->header = HeaderReader{};
    isal_inflate_init(&state_->inflate);
    state_->inflate.crc_flag = ISAL_GZIP_NO_HDR_VER;
    state_->tail_size = 0;
    state_->produced = 0;
}

}  // namespace genestitch
