#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/file_system.hpp"

namespace genestitch {

// Compressed data that cannot be decompressed: broken, cut short, or followed by other bytes.
struct DamagedInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where an input's bytes come from: a file as it lies on disk, or one decompressed on the way.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes into `into`; 0 at the end. Throws on a read error, and
    // DamagedInput where decompressed data breaks off.
    virtual std::size_t read(char* into, std::size_t size) = 0;
    // The name the user knows the input by, for messages.
    virtual const std::string& name() const = 0;
    // How far reading has come in the file on disk (compressed bytes for compressed input), and
    // the file's size; 0 where unknown. For showing progress.
    virtual std::uint64_t bytes_read() const { return 0; }
    virtual std::uint64_t size() const { return 0; }
    // The version of the file on disk being read; nullopt where there is no such file.
    virtual std::optional<FileStamp> stamp() const { return std::nullopt; }
};

}  // namespace genestitch
