/*
 * Computes a CRC-32 with zlib over text of any length and formats it as a fixed-width tag.
 */
#include "text/checksum.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace genestitch {

std::uint32_t crc32_of(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    // zlib takes a 32-bit length; a longer text goes in pieces.
    for (std::size_t done = 0; done < bytes.size();) {
        // Each call continues from the previous crc, so 2.5 GiB goes as 1, 1 and 0.5 GiB.
        const std::size_t piece = std::min<std::size_t>(bytes.size() - done, 1U << 30);
        crc = crc32(crc, data + done, static_cast<uInt>(piece));
        done += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

std::string crc32_tag(std::string_view bytes) {
    // Eight digits and the terminating null.
    char tag[9];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(crc32_of(bytes)));
    return tag;
}

}  // namespace genestitch
