// The decompressing reader on arbitrary bytes, against the plain reading of the whole input:
// the same bytes, or damaged exactly when the plain reading finds the data damaged.
// Input: the first byte sets how many compressed bytes each read hands over; the rest is the file.
#include "fuzz_support.hpp"
#include "io/gzip_source.hpp"
#include "support/gzip_data.hpp"

int fuzz_one_gzip(const std::uint8_t* data, std::size_t size) {
    using namespace genestitch;
    if (size < 3) return 0;
    const std::size_t step = 1 + data[0] % 64;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!starts_gzip(file.data(), file.size())) return 0;
    auto source = decompressed(std::make_unique<genestitch::testing::MemorySource>(file, step));
    const genestitch::testing::Drained got = genestitch::testing::drain(*source);
    const auto plain = genestitch::testing::gunzip_plainly(file);
    if (got.damaged != !plain) fuzzing::differ("damaged or not");
    if (plain && got.bytes != *plain) fuzzing::differ("decompressed bytes");
    return 0;
}

#ifndef GENESTITCH_FUZZ_REGRESSIONS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_one_gzip(data, size);
}
#endif
