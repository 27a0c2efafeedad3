#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "io/line_reader.hpp"
#include "method/parameters.hpp"
#include "session/session.hpp"
#include "text/utf8.hpp"

namespace genestitch {

// One read of clean data: its stripped header line ('@' included) and its sequence; `sampled`
// for every kReverseStrandSampling-th read, whose other strand a forward search counts.
struct ReadRecord {
    std::string_view header;
    std::string_view sequence;
    bool sampled = false;
};

// The reads of FASTQ-like lines, as clean data is taken: a line holding '@' is a header, the next
// non-empty line its read (lines stripped; every other line is passed over). How far the reading
// has come goes to `progress_to`, when given, every 2^18 lines.
class ReadRecords {
  public:
    explicit ReadRecords(LineReader& lines, Session* progress_to = nullptr)
        : lines_(lines), progress_to_(progress_to) {}

    // Gives every read to take(const ReadRecord&) in file order; returns how the lines ended:
    // end, or where they stopped being readable (the reads before that point were given).
    template <typename Take>
    LineReader::Result for_each(Take&& take) {
        bool header_pending = false;
        std::string_view raw;
        for (std::uint64_t line_number = 1;; ++line_number) {
            const auto result = lines_.next(raw);
            if (result != LineReader::Result::line) return result;
            if (progress_to_ && line_number % (1 << 18) == 0)
                progress_to_->progress({lines_.name(), lines_.source().bytes_read(),
                                        lines_.source().size(), reads_, false});
            const std::string_view line = utf8::strip(raw);
            if (line.empty()) continue;
            if (line.find('@') != std::string_view::npos) {
                header_.assign(line);
                header_pending = true;
            } else if (header_pending) {
                header_pending = false;
                const bool sampled = ++reads_ % kReverseStrandSampling == 0;
                take(ReadRecord{header_, line, sampled});
            }
        }
    }
    // The reads given so far.
    std::uint64_t reads() const { return reads_; }

  private:
    LineReader& lines_;
    Session* progress_to_;
    std::string header_;  // the line before the read's, until its read comes
    std::uint64_t reads_ = 0;
};

}  // namespace genestitch
