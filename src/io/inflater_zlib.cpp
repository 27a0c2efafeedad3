/*
 * Runs one zlib stream through successive members: each call lends it the caller's input and
 * output pieces and reports how much of both was used, while the decoding state stays in the
 * stream.
 */
#include <zlib.h>

#include "io/byte_source.hpp"
#include "io/inflater.hpp"

namespace genestitch {

struct Inflater::State {
    z_stream stream{};
};

Inflater::Inflater() : state_(std::make_unique<State>()) {
    // 16 + 15 = 31 makes zlib expect a gzip wrapper and check its trailer.
    if (inflateInit2(&state_->stream, 16 + MAX_WBITS) != Z_OK)
        throw std::runtime_error("无法初始化解压缩");
}

Inflater::~Inflater() {
    inflateEnd(&state_->stream);
}

Inflater::Step Inflater::inflate(const std::uint8_t* in, std::size_t in_size, std::uint8_t* out,
                                 std::size_t out_size) {
    z_stream& z = state_->stream;
    z.next_in = const_cast<std::uint8_t*>(in);
    z.avail_in = static_cast<uInt>(in_size);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(out_size);
    const int result = ::inflate(&z, Z_NO_FLUSH);
    Step step{in_size - z.avail_in, out_size - z.avail_out, result == Z_STREAM_END, nullptr};
    // Z_BUF_ERROR only means no progress was possible with these pieces; decoding can go on with
    // more.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        step.damage = z.msg ? z.msg : "inflate";
    return step;
}

void Inflater::next_member() {
    inflateReset(&state_->stream);
}

}  // namespace genestitch
