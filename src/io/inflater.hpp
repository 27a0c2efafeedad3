#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace genestitch {

// Decompresses one gzip member at a time, fed in pieces; ISA-L's inflate where the build has it,
// zlib's otherwise. Every member's trailer (CRC and length) is checked.
class Inflater {
  public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    struct Step {
        std::size_t consumed = 0;
        std::size_t produced = 0;
        bool member_ended = false;  // its trailer was read and checked
        // Why the member is not valid gzip data, where it is not; what was produced before the
        // fault was met is still good (a CRC is checked only at the member's end).
        const char* damage = nullptr;
    };
    // Inflates from `in` into `out` until either runs out, the member ends or a fault is met.
    Step inflate(const std::uint8_t* in, std::size_t in_size, std::uint8_t* out,
                 std::size_t out_size);
    // Starts over for the member that follows the one that ended.
    void next_member();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace genestitch
