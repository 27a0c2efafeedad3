/*
 * Checks the decompressing reader on gzip data held in memory. A MemorySource deals out the
 * compressed bytes in chosen portions, decompressed wraps it, and drain collects the output and
 * whether the data was damaged. The results are held against the known text and, in several tests,
 * against gunzip_plainly, which reads the whole input at once. The cases vary where reads end,
 * where data is cut and which bytes are altered, since the reader must give the same answer
 * however its input is divided.
 */
#include "io/gzip_source.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/gzip_data.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

// The step sets how many compressed bytes each read hands over; by default 65536.
Drained read_gzip(const std::string& data, std::size_t step = 1 << 16) {
    auto source = decompressed(std::make_unique<MemorySource>(data, step));
    return drain(*source);
}

// The random letters compress far less than repeated text would, so the compressed data stays
// large as well. Each record takes a little over 300 bytes, and 40000 reads make about 12 MB.
std::string random_fastq(std::mt19937& rng, std::size_t reads) {
    std::string out;
    for (std::size_t r = 0; r < reads; ++r) {
        std::string read;
        for (int i = 0; i < 150; ++i) read += "ACGT"[rng() % 4];
        out += "@r" + std::to_string(r) + "\n" + read + "\n+\n" + std::string(150, 'F') + "\n";
    }
    return out;
}

// Members that follow each other must come out as one text, also when some are empty. A step of 1
// puts a read boundary at each byte, and 4093 and 7 let boundaries drift across the members.
TEST(GzipSource, MembersInTurnAtAnyReadSize) {
    std::mt19937 rng(5);
    const std::string big = random_fastq(rng, 40000);  // several output buffers
    const std::string small = "@a\nACGT\n+\nFFFF\n";
    const struct {
        const char* what;
        std::string data, text;
    } cases[] = {
        {"one member", gzip_member(small), small},
        {"members of length 0", gzip_member("") + gzip_member(small) + gzip_member(""), small},
        {"many members", gzip_member(small) + gzip_member(big, 1) + gzip_member(small, 9),
         small + big + small},
        {"stored blocks", gzip_member(big, 0), big},
    };
    for (const auto& c : cases)
        for (std::size_t step :
             {std::size_t{1} << 16, std::size_t{4093}, std::size_t{7}, std::size_t{1}}) {
            // The large texts are left out at the tiny steps, where they would need millions of
            // reads; the small ones still cover them.
            if (step < 100 && c.text.size() > 100000) continue;
            const Drained got = read_gzip(c.data, step);
            EXPECT_FALSE(got.damaged) << c.what << " step " << step;
            EXPECT_EQ(got.bytes, c.text) << c.what << " step " << step;
        }
}

TEST(GzipSource, DamagedDataBreaksOffAfterWhatCameBefore) {
    std::mt19937 rng(6);
    const std::string text = random_fastq(rng, 3000);
    const std::string member = gzip_member(text);
    std::string bad_crc = member;
    // A member ends in eight bytes, four of CRC and then four of length. The sixth byte from the
    // end lies in the CRC.
    bad_crc[bad_crc.size() - 6] ^= 0x01;
    std::string bad_length = member;
    // The second byte from the end lies in the length, so here the CRC still fits and only the
    // length check can notice.
    bad_length[bad_length.size() - 2] ^= 0x01;
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"CRC", bad_crc},
        {"length", bad_length},
        {"cut inside", member.substr(0, member.size() / 2)},
        {"cut in the trailer", member.substr(0, member.size() - 3)},
        {"header only", member.substr(0, 10)},
        {"trailing bytes", member + "\nmore text\n"},
        {"trailing zeros", member + std::string(8, '\0')},
        {"lone magic byte", member + "\x1f"},
        {"second member cut", member + member.substr(0, 20)},
    };
    // Complete members followed by anything that is not a whole member count as damaged too, even
    // zeros or a single byte.
    for (const auto& c : cases) {
        const Drained got = read_gzip(c.data);
        EXPECT_TRUE(got.damaged) << c.what;
        // Nothing is made up: what came out is the text or a start of it.
        EXPECT_EQ(text.compare(0, got.bytes.size(), got.bytes), 0) << c.what;
        // The plain reading must refuse the same data, which confirms that the case itself is
        // damaged.
        EXPECT_FALSE(gunzip_plainly(c.data)) << c.what;
    }
}

TEST(GzipSource, EveryCutAndFlippedByteOfASmallFileAgreesWithThePlainReading) {
    const std::string text =
        "@r1\nACGTACGTAAAAACCCCC\n+\nFFFFFFFFFFFFFFFFFF\n@r2\nTTTTGGGG\n+\nFFFFFFFF\n";
    const std::string data = gzip_member(text) + gzip_member(text, 1);
    // Most cuts leave a broken file, but one exactly at the end of the first member leaves a
    // complete one, and both readings must then accept it.
    for (std::size_t cut = 2; cut <= data.size(); ++cut) {
        const std::string prefix = data.substr(0, cut);
        const auto plain = gunzip_plainly(prefix);
        // Five bytes at a time let the cut fall at different places within the last read.
        const Drained got = read_gzip(prefix, 5);
        EXPECT_EQ(got.damaged, !plain) << "cut at " << cut;
        if (plain) {
            EXPECT_EQ(got.bytes, *plain) << "cut at " << cut;
        }
    }
    for (std::size_t at = 0; at < data.size(); ++at)
        for (unsigned char bit : {0x01, 0x80}) {
            std::string flipped = data;
            flipped[at] = static_cast<char>(flipped[at] ^ bit);
            // A flip in the opening bytes can make the data no longer start as gzip, and such data
            // is not given to the reader.
            if (!starts_gzip(flipped.data(), flipped.size())) continue;
            const Drained got = read_gzip(flipped);
            // Header fields such as the time may change without harm; data never comes out wrong.
            if (!got.damaged) {
                // A flip may pass unnoticed only if the text is unchanged.
                EXPECT_EQ(got.bytes, text + text) << "byte " << at;
            }
        }
}

// BGZF blocks carry their size in an extra field, so the first read of a file often ends inside
// a header.
TEST(GzipSource, HeadersCutAtAnyByteBetweenTwoReads) {
    const std::string text = "@r1\nACGTACGTAAAAACCCCC\n+\nFFFFFFFFFFFFFFFFFF\n";
    // The length is given because the bytes include zeros, and a string made from the bare literal
    // would end at the first one.
    const std::string bgzf_extra = std::string("BC\x02\x00\x40\x00", 6);
    const struct {
        const char* what;
        HeaderFields fields;
    } cases[] = {
        {"BGZF", {bgzf_extra, "", "", false}},
        {"long extra field", {bgzf_extra + std::string(300, 'x'), "", "", false}},
        {"name", {"", "reads.fq", "", false}},
        {"comment", {"", "", "a comment", false}},
        {"header CRC", {"", "", "", true}},
        {"every field", {bgzf_extra, "reads.fq", "a comment", true}},
    };
    for (const auto& c : cases) {
        const std::string member = gzip_member_with(text, c.fields);
        const std::string data = member + member;
        // Shows first that the handmade header is valid, so that a later failure points to the
        // reader.
        ASSERT_EQ(gunzip_plainly(data), text + text) << c.what;
        // The first read ends after cut bytes. Going 12 past the first member also places the
        // boundary throughout the fixed ten header bytes of the second.
        for (std::size_t cut = 1; cut < member.size() + 12; ++cut) {
            auto source = decompressed(std::make_unique<MemorySource>(data, 1 << 20, cut));
            const Drained got = drain(*source);
            EXPECT_FALSE(got.damaged) << c.what << ", cut at " << cut;
            EXPECT_EQ(got.bytes, text + text) << c.what << ", cut at " << cut;
        }
    }
    // A header whose own CRC is wrong is damage, however it is cut.
    std::string bad = gzip_member_with(text, {"", "reads.fq", "", true});
    // The name has eight letters and a closing zero, so nine bytes after its start comes the first
    // byte of the header CRC. With ten fixed bytes ahead of the name that is offset 19, and the
    // cuts at 19 and 20 fall just before the CRC and between its two bytes.
    bad[bad.find("reads.fq") + 9] ^= 0x01;
    for (std::size_t cut : {std::size_t{1}, std::size_t{19}, std::size_t{20}, bad.size()})
        EXPECT_TRUE(
            drain(*decompressed(std::make_unique<MemorySource>(bad, 1 << 20, cut))).damaged);
}

// A CRC is checked at its member's end: every byte the member decoded before it still reaches
// the reader, however large the last step was.
TEST(GzipSource, EveryByteBeforeABadCrcIsDelivered) {
    std::mt19937 rng(8);
    const std::string text = random_fastq(rng, 30000);  // more than one output buffer
    std::string member = gzip_member(text, 1);
    member[member.size() - 6] ^= 0x01;
    // The steps cover many small reads, large ones and the whole member in a single read, where
    // the bad CRC arrives together with all the data.
    for (std::size_t step : {std::size_t{1} << 20, std::size_t{4093}, member.size()}) {
        const Drained got = read_gzip(member, step);
        // Damage must be reported in addition to the full text, not in place of it.
        EXPECT_TRUE(got.damaged) << step;
        EXPECT_EQ(got.bytes.size(), text.size()) << step;
        EXPECT_EQ(got.bytes, text) << step;
    }
}

TEST(GzipSource, TheReaderMayStopEarly) {
    std::mt19937 rng(7);
    // About 18 MB of text, far more than the 100 bytes read below, so the source is destroyed with
    // most of its work undone. If the thread did not end, this test would hang instead of failing
    // an expectation.
    const std::string data = gzip_member(random_fastq(rng, 60000), 1);
    auto source = decompressed(std::make_unique<MemorySource>(data));
    char buffer[100];
    ASSERT_EQ(source->read(buffer, sizeof buffer), sizeof buffer);
    source.reset();  // the inflating thread is waiting for a free buffer: it must end
}

}  // namespace
}  // namespace genestitch
