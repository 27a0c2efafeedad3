#pragma once
#include <memory>

#include "io/byte_source.hpp"

namespace genestitch {

// Whether these first bytes of a file begin a gzip member (1F 8B).
bool starts_gzip(const char* bytes, std::size_t size);

// The decompressed bytes of every gzip member of `compressed` in turn, so that concatenated
// members and BGZF files read as one stream. A second thread inflates ahead into a few large
// buffers while the reader works on the ones before, which it lends (a line reader reads them in
// place); a failure there (damaged data, a read error) reaches the reader where it occurred in
// the stream, after every byte before it.
std::unique_ptr<ByteSource> decompressed(std::unique_ptr<ByteSource> compressed);

}  // namespace genestitch
