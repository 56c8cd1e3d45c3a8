// Copies of frame-sized blocks. Above 2 KB the C library copies with `rep movsb`, which some
// processors (the AMD machines this system is built and tested on among them) run about twenty
// times slower when the destination lies 1 to 31 bytes past the source modulo 4 KB; whether a
// copy hits that depends only on where the allocator placed the two buffers, so whole runs
// went slow. Chunks of 2 KB keep to the library's vector loop, which is as fast everywhere.
#pragma once

#include <cstddef>
#include <cstring>

namespace qen::net {

constexpr std::size_t kCopyChunk = 2048;

inline void copy_in_chunks(void* to, const void* from, std::size_t n) {
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    while (n > kCopyChunk) {
        std::memcpy(out, in, kCopyChunk);
        out += kCopyChunk;
        in += kCopyChunk;
        n -= kCopyChunk;
    }
    if (n) std::memcpy(out, in, n);
}

}  // namespace qen::net
