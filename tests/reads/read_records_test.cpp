/*
 * Runs ReadRecords over short FASTQ texts served from memory and checks what one pass gives: the
 * reads handed to the callback, the number of records whose quality length differs, and whether
 * the last record was cut. A table of shapes drives a single loop, with a new reader for each
 * shape. The faults are read after for_each has run to the end of the text.
 */
#include "reads/read_records.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/gzip_data.hpp"

namespace genestitch {
namespace {

struct Shape {
    const char* what;
    std::string text;
    std::vector<std::string> reads;  // what the reading gives, whatever the other lines say
    // Counts records, not bytes: II for ACGT and IIIIII for GGCC give 2. A quality line that is
    // too short on the last record is left out of this count and sets last_record_cut instead.
    std::uint64_t quality_length_differs;
    // A missing final line end alone does not set this. Quality shorter than the read does, even
    // with a line end after it: III for GGCC in the CR LF shape.
    bool last_record_cut;
};

TEST(ReadRecords, QualityLinesAreCheckedBesideTheReadsAndACutLastRecordIsSeen) {
    const Shape shapes[] = {
        {"whole", "@a\nACGT\n+\nIIII\n@b\nGGCCA\n+b\nIIIII\n", {"ACGT", "GGCCA"}, 0, false},
        {"whole, no last line end", "@a\nACGT\n+\nIIII", {"ACGT"}, 0, false},
        {"no record", ">g\nACGT\n", {}, 0, false},
        {"cut after the header", "@a\nACGT\n+\nIIII\n@b 1:N\n", {"ACGT"}, 0, true},
        {"cut after the read", "@a\nACGT\n+\nIIII\n@b\nGGCC\n", {"ACGT", "GGCC"}, 0, true},
        {"cut in the read", "@a\nACGT\n+\nIIII\n@b\nGG", {"ACGT", "GG"}, 0, true},
        {"cut after the '+' line", "@a\nACGT\n+\n", {"ACGT"}, 0, true},
        {"cut in the quality line",
         "@a\nACGT\n+\nIIII\n@b\nGGCC\n+\nII",
         {"ACGT", "GGCC"},
         0,
         true},
        {"quality longer at the end", "@a\nACGT\n+\nIIIIII\n", {"ACGT"}, 1, false},
        {"quality shorter and longer mid-file",
         "@a\nACGT\n+\nII\n@b\nGGCC\n+\nIIIIII\n@c\nTTAA\n+\nIIII\n",
         {"ACGT", "GGCC", "TTAA"},
         2,
         false},
        // A quality line holding '@' is a header to the rule, and a quality line all the same.
        {"quality holding '@'",
         "@a\nACGT\n+\n@I@I\n@b\nGG\n+\n@@@\n@c\nAC\n+\nI@",
         {"ACGT", "GG", "AC"},
         1,
         false},
        {"quality of '@' cut", "@a\nACGT\n+\n@@", {"ACGT"}, 0, true},
        {"quality starting with '+'", "@a\nACGT\n+\n+II+\n", {"ACGT"}, 0, false},
        {"CR LF",
         "@a\r\nACGT\r\n+\r\nIIII\r\n@b\r\nGGCC\r\n+\r\nIII\r\n",
         {"ACGT", "GGCC"},
         0,
         true},
        {"lone CR", "@a\rACGT\r+\rIIIII\r", {"ACGT"}, 1, false},
        {"blank lines", "\n@a\n\nACGT\n\n+\n\nIIII\n\n\n@b\nGGCC\n\n", {"ACGT", "GGCC"}, 0, true},
        {"read without quality mid-file",
         "@a\nACGT\n@b\nGGCC\n+\nIIII\n",
         {"ACGT", "GGCC"},
         0,
         false},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        LineReader lines(std::make_unique<testing::MemorySource>(shape.text, 3));
        ReadRecords records(lines);
        std::vector<std::string> reads;
        // A cut record is still a normal end of reading, so end is expected for each shape. Each
        // sequence is copied into its own string during the callback, so the comparison below does
        // not depend on the record afterwards.
        ASSERT_EQ(records.for_each([&](const ReadRecord& r) { reads.emplace_back(r.sequence); }),
                  LineReader::Result::end);
        EXPECT_EQ(reads, shape.reads);
        EXPECT_EQ(records.faults().quality_length_differs, shape.quality_length_differs);
        EXPECT_EQ(records.faults().last_record_cut, shape.last_record_cut);
    }
}

}  // namespace
}  // namespace genestitch
