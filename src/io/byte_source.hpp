#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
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

    // A source that makes its bytes in large blocks of its own (decompression) lends them, so
    // that the reader reads them where they are instead of copying each. A block's data starts
    // kBlockRoom bytes in: room for the reader to put the unfinished line of the block before.
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;  // of the data
        char* data() const { return bytes.get() + kBlockRoom; }
    };
    static constexpr std::size_t kBlockRoom = std::size_t{1} << 18;
    // Whether the source lends its blocks; its reader then takes them instead of calling read().
    virtual bool lends_blocks() const { return false; }
    // The next block; one of size 0 at the end. Throws as read() does, after every block before.
    virtual Block take_block() { return {}; }
    // A block taken and read, for the source to fill again.
    virtual void give_back(Block) {}
};

}  // namespace genestitch
