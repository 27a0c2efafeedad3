#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "io/output_file.hpp"
#include "io/workspace.hpp"
#include "platform/file_system.hpp"

namespace genestitch {

// A temporary file of the run's own that holds what would otherwise stay in memory until the
// run can use it (the placed reads of a deep sample): appended in order, read back at any offset,
// removed when done with. A killed run leaves it behind as a .tmp the next run removes.
class SpillFile {
  public:
    // Creates `name` afresh in the folder.
    SpillFile(const Workspace& files, std::string name);
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;
    ~SpillFile();

    // The offset the bytes start at.
    std::uint64_t append(std::string_view bytes);
    std::uint64_t size() const { return size_; }
    // `size` bytes from `offset` on into `into`; what is appended is readable at once.
    void read(std::uint64_t offset, char* into, std::size_t size);

  private:
    const Workspace& files_;
    std::string name_;
    OutputFile out_;
    FileHandle in_ = -1;
    std::uint64_t size_ = 0;
    bool flushed_ = true;
};

}  // namespace genestitch
