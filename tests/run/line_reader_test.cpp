/*
 * Checks how a file is cut into lines when it is read in chunks of different sizes. A helper
 * writes the content to a temporary file and collects lines until the end or a bad byte, so each
 * test compares plain lists.
 */
#include <gtest/gtest.h>

#include "run/files.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

struct Lines {
    std::vector<std::string> lines;
    bool bad_encoding = false;
};

Lines read_all(const std::string& content, std::size_t chunk) {
    testing::TempFolder folder;
    folder.write("f.txt", content);
    LineReader reader(*InputFile::open(folder.path() / "f.txt"), chunk);
    Lines out;
    std::string_view line;
    for (;;) {
        const auto result = reader.next(line);
        if (result == LineReader::Result::end) break;
        if (result == LineReader::Result::bad_encoding) {
            out.bad_encoding = true;
            break;
        }
        // Copied into a string, because the view does not own its text.
        out.lines.emplace_back(line);
    }
    return out;
}

TEST(LineReader, LineEndsAndChunkBoundaries) {
    // With chunks of 2 the first \r\n is split between two reads, and so is the three-byte 基.
    const std::string content = "a\r\nbb\rccc\n\n基因\r\r\nlast";
    const std::vector<std::string> expected = {"a", "bb", "ccc", "", "基因", "", "last"};
    for (std::size_t chunk : {2u, 3u, 4u, 7u, 1024u}) {
        const Lines got = read_all(content, chunk);
        EXPECT_FALSE(got.bad_encoding);
        EXPECT_EQ(got.lines, expected) << chunk;
    }
}

TEST(LineReader, BadByteStopsAfterTheLinesBeforeIt) {
    for (std::size_t chunk : {4u, 16u, 1024u}) {
        // The literal is split because d is a hex digit and would otherwise join the \xff escape.
        const Lines got = read_all(
            "ok1\nok2\nba\xff"
            "d\nnever\n",
            chunk);
        EXPECT_TRUE(got.bad_encoding);
        EXPECT_EQ(got.lines, (std::vector<std::string>{"ok1", "ok2"})) << chunk;
        EXPECT_TRUE(read_all("x\n\xe5\x9f", chunk).bad_encoding);  // cut off at the end
    }
}

// The line spans 77 chunks of 65,536 bytes.
TEST(LineReader, OneHugeLineWithoutLineEnd) {
    const std::string huge(5'000'000, 'A');
    const Lines got = read_all(huge, 1 << 16);
    ASSERT_EQ(got.lines.size(), 1u);
    EXPECT_EQ(got.lines[0].size(), huge.size());
}

}  // namespace
}  // namespace genestitch
