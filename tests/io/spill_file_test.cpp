// The run's own temporary file: what is appended reads back at once at any offset, and the file
// is gone when done with.
#include "io/spill_file.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using namespace genestitch::testing;

TEST(SpillFile, AppendedBytesReadBackAtOnceAnywhereAndTheFileGoes) {
    TempFolder folder;
    const Workspace files(folder.path());
    std::string all;
    {
        SpillFile spill(files, "s.tmp");
        std::mt19937 random(7);
        std::vector<std::pair<std::uint64_t, std::string>> pieces;
        for (int i = 0; i < 200; ++i) {
            std::string piece(random() % 70000, '\0');
            for (char& c : piece) c = static_cast<char>(random());
            pieces.emplace_back(spill.append(piece), piece);
            all += piece;
            // Readable as soon as appended, however much is still buffered.
            std::string back(piece.size(), '\0');
            spill.read(pieces.back().first, back.data(), back.size());
            ASSERT_EQ(back, piece) << i;
        }
        EXPECT_EQ(spill.size(), all.size());
        for (int i = 0; i < 100; ++i) {
            const std::uint64_t from = random() % all.size();
            const std::size_t n = std::min<std::size_t>(random() % 100000, all.size() - from);
            std::string back(n, '\0');
            spill.read(from, back.data(), n);
            ASSERT_EQ(back, all.substr(from, n)) << from;
        }
        EXPECT_TRUE(files.exists("s.tmp"));
    }
    EXPECT_FALSE(files.exists("s.tmp"));
}

}  // namespace
}  // namespace genestitch
