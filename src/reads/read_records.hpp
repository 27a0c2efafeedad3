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

// What the reading saw of the records' '+' and quality lines, which decide no read.
struct RecordFaults {
    // Reads whose quality line is longer or shorter than the read (in bytes: quality letters and
    // the bases a sequencer writes are ASCII), a cut last record aside.
    std::uint64_t quality_length_differs = 0;
    // The lines end inside a record: after its header, its read or its '+' line, or in a quality
    // line shorter than its read (a file cut off, or still being copied).
    bool last_record_cut = false;
};

// The reads of FASTQ-like lines, as clean data is taken: a line holding '@' is a header, the next
// non-empty line its read (lines stripped; every other line is passed over). Beside that rule, and
// never changing it, each read's record is followed: the non-empty line after the read, when it
// starts with '+', is its '+' line, and the non-empty line after that its quality line, '@' or
// not. How far the reading has come goes to `progress_to`, when given, every 2^18 lines.
class ReadRecords {
  public:
    explicit ReadRecords(LineReader& lines, Session* progress_to = nullptr)
        : lines_(lines), progress_to_(progress_to) {}

    // Gives every read to take(const ReadRecord&) in file order; returns how the lines ended:
    // end, or where they stopped being readable (the reads before that point were given).
    template <typename Take>
    LineReader::Result for_each(Take&& take) {
        return for_each(take, [](std::string_view) {});
    }
    // The same, and after a read's quality line take_quality(quality): the line where it is as
    // long as its read, else empty (its qualities unknown). A read whose record has no quality
    // line gets no call.
    template <typename Take, typename TakeQuality>
    LineReader::Result for_each(Take&& take, TakeQuality&& take_quality) {
        bool header_pending = false;
        Stage stage = Stage::between;
        std::size_t read_bytes = 0;  // of the read whose record is followed
        std::string_view raw;
        for (std::uint64_t line_number = 1;; ++line_number) {
            const auto result = lines_.next(raw);
            if (result != LineReader::Result::line) {
                if (result == LineReader::Result::end) end_records(stage);
                return result;
            }
            if (progress_to_ && line_number % (1 << 18) == 0)
                progress_to_->progress({lines_.name(), lines_.source().bytes_read(),
                                        lines_.source().size(), reads_, false});
            const std::string_view line = utf8::strip(raw);
            if (line.empty()) continue;
            // A quality line may hold '@', and the rule below takes it for a header: the record's
            // own lines are told apart first, so that such a line still ends its record.
            const bool record_line =
                stage == Stage::plus_line || (stage == Stage::read && line.front() == '+');
            if (record_line) {
                const bool quality = stage == Stage::plus_line;
                stage = quality ? after_quality(line, read_bytes) : Stage::plus_line;
                if (quality) take_quality(line.size() == read_bytes ? line : std::string_view());
            }
            if (line.find('@') != std::string_view::npos) {
                header_.assign(line);
                header_pending = true;
                if (!record_line) stage = Stage::header;
            } else if (header_pending) {
                header_pending = false;
                const bool sampled = ++reads_ % kReverseStrandSampling == 0;
                take(ReadRecord{header_, line, sampled});
                if (!record_line) {
                    stage = Stage::read;
                    read_bytes = line.size();
                }
            } else if (!record_line) {
                stage = Stage::between;
            }
        }
    }
    // The reads given so far.
    std::uint64_t reads() const { return reads_; }
    // What the records' other lines showed, complete once for_each has met the end.
    const RecordFaults& faults() const { return faults_; }

  private:
    // The last non-empty line's place in a record; short_quality: a quality line shorter than its
    // read, the file's cut unless another line follows.
    enum class Stage : std::uint8_t { between, header, read, plus_line, short_quality };

    Stage after_quality(std::string_view quality, std::size_t read_bytes) {
        if (quality.size() == read_bytes) return Stage::between;
        ++faults_.quality_length_differs;
        return quality.size() < read_bytes ? Stage::short_quality : Stage::between;
    }
    void end_records(Stage stage) {
        if (stage == Stage::between) return;
        faults_.last_record_cut = true;
        if (stage == Stage::short_quality) --faults_.quality_length_differs;
    }

    LineReader& lines_;
    Session* progress_to_;
    std::string header_;  // the line before the read's, until its read comes
    std::uint64_t reads_ = 0;
    RecordFaults faults_;
};

}  // namespace genestitch
