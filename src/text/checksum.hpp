#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace genestitch {

// The CRC-32 of gzip and zlib, over the bytes as they are.
std::uint32_t crc32_of(std::string_view bytes);

// Eight lower-case hexadecimal digits: the form a short, stable tag of a longer text takes.
std::string crc32_tag(std::string_view bytes);

}  // namespace genestitch
