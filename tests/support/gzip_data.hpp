#pragma once
// gzip data made in the tests: members, and byte sources held in memory.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "io/byte_source.hpp"

namespace genestitch::testing {

// One gzip member whose header holds the optional fields: an extra field, a file name, a comment,
// each when not empty, and the header's own CRC.
struct HeaderFields {
    std::string extra, name, comment;
    bool header_crc = false;
};
inline std::string gzip_member_with(const std::string& text, const HeaderFields& fields,
                                    int level = 6) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string extra = fields.extra, name = fields.name, comment = fields.comment;
    gz_header header{};
    header.os = 3;
    if (!extra.empty()) {
        header.extra = reinterpret_cast<Bytef*>(extra.data());
        header.extra_len = static_cast<uInt>(extra.size());
    }
    if (!name.empty()) header.name = reinterpret_cast<Bytef*>(name.data());
    if (!comment.empty()) header.comment = reinterpret_cast<Bytef*>(comment.data());
    header.hcrc = fields.header_crc;
    deflateSetHeader(&z, &header);
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// One gzip member of `text` (empty text gives a member of length 0), its header plain.
inline std::string gzip_member(const std::string& text, int level = 6) {
    return gzip_member_with(text, {}, level);
}

// Bytes served from memory, a few at a time, as a file would; the first read may be of another
// size (a header cut between two reads).
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string bytes, std::size_t step = 1 << 16, std::size_t first_step = 0)
        : bytes_(std::move(bytes)), step_(step), first_step_(first_step) {}
    std::size_t read(char* into, std::size_t size) override {
        const std::size_t step = at_ == 0 && first_step_ > 0 ? first_step_ : step_;
        const std::size_t n = std::min({size, step, bytes_.size() - at_});
        std::memcpy(into, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    const std::string& name() const override { return name_; }

  private:
    std::string bytes_;
    std::size_t step_;
    std::size_t first_step_;
    std::size_t at_ = 0;
    std::string name_ = "memory";
};

// The plain way to read gzip data, as the reference for the threaded reader: the whole input at
// once, member after member; nothing when the data is damaged.
inline std::optional<std::string> gunzip_plainly(const std::string& data) {
    std::string out;
    std::size_t at = 0;
    while (at < data.size()) {
        if (data.size() - at < 2 || static_cast<unsigned char>(data[at]) != 0x1F ||
            static_cast<unsigned char>(data[at + 1]) != 0x8B)
            return std::nullopt;
        z_stream z{};
        inflateInit2(&z, 16 + MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
        z.avail_in = static_cast<uInt>(data.size() - at);
        int result = Z_OK;
        char buffer[4096];
        while (result == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            result = inflate(&z, Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
            if (result == Z_BUF_ERROR && z.avail_in > 0 && z.avail_out == 0) result = Z_OK;
        }
        at = data.size() - z.avail_in;
        inflateEnd(&z);
        if (result != Z_STREAM_END) return std::nullopt;
    }
    return out;
}

// Everything a byte source gives, and whether it ended damaged.
struct Drained {
    std::string bytes;
    bool damaged = false;
};
inline Drained drain(ByteSource& source) {
    Drained out;
    char buffer[7000];
    try {
        for (std::size_t n; (n = source.read(buffer, sizeof buffer)) > 0;)
            out.bytes.append(buffer, n);
    } catch (const DamagedInput&) {
        out.damaged = true;
    }
    return out;
}

}  // namespace genestitch::testing
