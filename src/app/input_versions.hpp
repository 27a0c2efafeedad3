#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_source.hpp"
#include "session/session.hpp"

namespace genestitch {

// When the run finds that an input changed.
enum class ChangeSeen { on_reading_again, after_reading, at_end_of_pass };

// The version (length and last write) of each input as the run first read it. Results of a file
// still being copied, cut or edited under the run would mix two versions without a word, so any
// change stops the run, naming the file.
class InputVersions {
  public:
    // Notes the version of an input opened for the first time; on a later opening, stops the run
    // when the version differs from the first.
    void opened(Session& session, const ByteSource& input);
    // Stops the run when the input, as it is on disk now, is no longer as first read.
    void check(Session& session, std::string_view name, ChangeSeen when) const;
    // The same for every input noted so far.
    void check_all(Session& session, ChangeSeen when) const;

  private:
    struct Noted {
        std::string name;
        FileStamp stamp;
    };
    const Noted* noted(std::string_view name) const;
    std::vector<Noted> noted_;
};

}  // namespace genestitch
