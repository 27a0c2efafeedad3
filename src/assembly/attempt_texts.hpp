#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "session/session.hpp"

namespace genestitch {

// What opens each attempt of a gene's combination search: the mutations it leaves out and those it
// keeps, printed and logged. Deep coverage makes hundreds of thousands of attempts, so each
// mutation's quoted forms are made once per gene and every attempt only joins them, in buffers
// that keep their room from one attempt to the next.
class AttemptTexts {
  public:
    // The selected mutations (key, sequence) in table order; positions below refer to it.
    explicit AttemptTexts(std::span<const std::pair<std::string_view, std::string_view>> mutations);

    // `removed` ascending; `kept` in the order the attempt lists them (by start).
    void announce(Session& session, std::span<const std::uint32_t> kept,
                  std::span<const std::size_t> removed);

  private:
    std::vector<std::string> quoted_key_;  // 'key'
    std::vector<std::string> map_entry_;   // 'key': 'sequence'
    std::vector<std::string> listed_;      // 'key:sequence'
    std::string console_, log_;
};

}  // namespace genestitch
