#include "io/line_reader.hpp"

#include <gtest/gtest.h>

#include <random>

#include "io/gzip_source.hpp"
#include "io/workspace.hpp"
#include "support/gzip_data.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

struct Lines {
    // When bad_encoding is set, these are the lines delivered before the reader stopped.
    std::vector<std::string> lines;
    bool bad_encoding = false;
};

Lines read_all(const std::string& content, std::size_t chunk) {
    testing::TempFolder folder;
    folder.write("f.txt", content);
    LineReader reader(Workspace(folder.path()).open_input("f.txt"), chunk);
    Lines out;
    std::string_view line;
    for (;;) {
        const auto result = reader.next(line);
        if (result == LineReader::Result::end) break;
        if (result == LineReader::Result::bad_encoding) {
            out.bad_encoding = true;
            break;
        }
        // Copied into a string of its own: the view owns no bytes, and the result must outlive the
        // reader.
        out.lines.emplace_back(line);
    }
    return out;
}

TEST(LineReader, LineEndsAndChunkBoundaries) {
    // The lone CR after 基因 ends that line, and the CR LF behind it ends an empty one. With a chunk
    // of 2, the first CR and its LF fall into different chunks, and the three-byte characters are
    // cut as well.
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
        // The literal is split after \xff because a hex escape takes in every hex digit that
        // follows, and d is one. The good bytes "ba" before the bad one must not come out as a
        // line.
        const Lines got = read_all(
            "ok1\nok2\nba\xff"
            "d\nnever\n",
            chunk);
        EXPECT_TRUE(got.bad_encoding);
        EXPECT_EQ(got.lines, (std::vector<std::string>{"ok1", "ok2"})) << chunk;
        // A good line, then two bytes of a three-byte character.
        EXPECT_TRUE(read_all("x\n\xe5\x9f", chunk).bad_encoding);  // cut off at the end
    }
}

TEST(LineReader, OneHugeLineWithoutLineEnd) {
    const std::string huge(5'000'000, 'A');
    const Lines got = read_all(huge, 1 << 16);
    // ASSERT, since lines[0] below needs an entry. At 65,536 bytes a chunk, the line spans 77
    // chunks.
    ASSERT_EQ(got.lines.size(), 1u);
    EXPECT_EQ(got.lines[0].size(), huge.size());
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

// The plain definition: LF, CR LF and a lone CR each end a line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(line);
            line.clear();
            // Steps over the LF of a CR LF pair, so "a\r\nb" gives two lines and not three; "\n\r"
            // still counts as two line ends.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    // Text that ends with a line end adds no empty last line: "a\n" gives one line, and empty text
    // gives none.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

TEST(LineReader, MatchesThePlainSplitOnRandomText) {
    std::mt19937 rng(17);
    const char pieces[] = {'a', 'b', '\r', '\n'};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const std::size_t length = rng() % 200;
        for (std::size_t i = 0; i < length; ++i)
            text += pieces[rng() % (round % 3 == 0 ? 4 : 2) + (round % 3 == 1 ? 2 : 0)];
        const std::size_t chunk = 1 + rng() % 16;
        EXPECT_EQ(read_all(text, chunk).lines, split_lines(text))
            << "round " << round << " chunk " << chunk;
    }
    // Lines of reads' lengths and beyond, read in chunks of up to some pages: line ends met in
    // whole windows of the buffer, in its last bytes and across refills.
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const std::size_t lines = rng() % 60;
        for (std::size_t i = 0; i < lines; ++i) {
            text.append(rng() % (round % 2 == 0 ? 300 : 70), "ACGT"[rng() % 4]);
            const unsigned end = rng() % 10;
            text += end < 7 ? "\n" : end < 8 ? "\r\n" : end < 9 ? "\r" : "\n\n";
        }
        if (rng() % 2) text.append(rng() % 100, 'x');
        const std::size_t chunk = 1 + rng() % 5000;
        EXPECT_EQ(read_all(text, chunk).lines, split_lines(text))
            << "long round " << round << " chunk " << chunk;
    }
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

// An endless line must stop at the limit, not when memory runs out.
TEST(LineReader, ALineLongerThanTheLimitNamesTheFileAndTheLine) {
    testing::TempFolder folder;
    const std::size_t limit = 100;
    // The limit counts the line without its line end: 100 letters and an LF pass, 101 fail. NUL
    // bytes count like others.
    const struct {
        std::string content;
        std::size_t lines_before;  // delivered before the long one; npos when none is too long
    } cases[] = {
        {"a\n" + std::string(limit, 'x') + "\nb", std::string::npos},
        {"a\n" + std::string(limit, 'x'), std::string::npos},
        {"a\nb\n" + std::string(limit + 1, 'x') + "\nc\n", 2},
        {"a\r\n" + std::string(5000, 'x'), 1},
        {std::string(limit + 1, '\0'), 0},
    };
    for (const auto& c : cases)
        for (std::size_t chunk : {std::size_t{7}, std::size_t{64}, std::size_t{1} << 16}) {
            folder.write("f.fq", c.content);
            LineReader reader(Workspace(folder.path()).open_input("f.fq"), chunk, limit);
            std::size_t delivered = 0;
            std::string_view line;
            try {
                while (reader.next(line) == LineReader::Result::line) ++delivered;
                EXPECT_EQ(c.lines_before, std::string::npos) << "chunk " << chunk;
            } catch (const LineTooLong& failure) {
                EXPECT_EQ(delivered, c.lines_before) << "chunk " << chunk;
                EXPECT_EQ(std::string(failure.what()),
                          "文件\"f.fq\"第" + std::to_string(c.lines_before + 1) +
                              "行长于100字节的上限，无法读取（文件损坏，或不是文本文件）");
            }
        }
}

}  // namespace
}  // namespace genestitch

namespace genestitch {
namespace {

// The decompressed stream read through read() only, as the reader reads a file: the plain twin
// of reading the blocks in place.
class CopiedSource : public ByteSource {
  public:
    explicit CopiedSource(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
    std::size_t read(char* into, std::size_t size) override { return source_->read(into, size); }
    const std::string& name() const override { return source_->name(); }

  private:
    std::unique_ptr<ByteSource> source_;
};

struct Read {
    std::vector<std::pair<std::string, bool>> lines;  // and whether each ended with a line end
    LineReader::Result ended = LineReader::Result::line;
    bool operator==(const Read&) const = default;
};

Read read_through(std::unique_ptr<ByteSource> source) {
    LineReader reader(std::move(source));
    Read out;
    std::string_view line;
    while ((out.ended = reader.next(line)) == LineReader::Result::line)
        out.lines.emplace_back(line, reader.last_line_terminated());
    return out;
}

// Several blocks of reads' lines with every kind of line end, lines longer than the room a block
// keeps for the line before it (alone, and one after another), a bad byte, and data cut short:
// in place, the lines and the end are those the copying path gives.
TEST(LineReader, BlocksReadInPlaceGiveWhatTheirCopiesGive) {
    std::mt19937 rng(23);
    const std::size_t room = ByteSource::kBlockRoom;
    std::string text;
    while (text.size() < (std::size_t{9} << 20)) {
        const unsigned kind = rng() % 1000;
        if (kind == 0)
            text.append(room + rng() % (2 * room), 'L');  // longer than the room
        else
            text.append(rng() % 300, "ACGTN"[rng() % 5]);
        const unsigned end = rng() % 10;
        text += end < 6 ? "\n" : end < 8 ? "\r\n" : end < 9 ? "\r" : "\n\n";
    }
    std::string endless = text.substr(0, std::size_t{5} << 20);
    endless.append(std::size_t{3} << 20, 'x');  // a last line across a block, without an end
    std::string bad = text;
    bad[(std::size_t{4} << 20) + 1000] = '\xff';
    const std::string whole = testing::gzip_member(text, 1);
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"whole", whole},
        {"last line unended", testing::gzip_member(endless, 1)},
        {"bad byte past a block", testing::gzip_member(bad, 1)},
        {"cut short", whole.substr(0, whole.size() * 2 / 3)},
    };
    for (const auto& c : cases) {
        const Read in_place =
            read_through(decompressed(std::make_unique<testing::MemorySource>(c.data)));
        const Read copied = read_through(std::make_unique<CopiedSource>(
            decompressed(std::make_unique<testing::MemorySource>(c.data))));
        EXPECT_GT(in_place.lines.size(), 1000u) << c.what;
        EXPECT_TRUE(in_place == copied) << c.what;
    }
}

}  // namespace
}  // namespace genestitch
