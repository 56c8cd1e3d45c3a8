// Short 8-bit texts (block names and categories) hashed and compared a word at a time in place:
// for texts of a few bytes the library's byte-stream hash and a call to memcmp per comparison
// cost more than the work itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qen::short_text {

inline std::uint64_t load(const char* p, std::size_t n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

inline std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

// Eight bytes at a time, the last word read overlapping the one before.
inline std::size_t hash(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t h = mix(0x2545F4914F6CDD1Dull, n);
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) h = mix(h, load(p + i, 8));
        return mix(h, load(p + n - 8, 8));
    }
    if (n >= 4) return mix(h, load(p, 4) << 32 | load(p + n - 4, 4));
    if (n > 0) return mix(h, load(p, 1) << 16 | load(p + n / 2, 1) << 8 | load(p + n - 1, 1));
    return h;
}

inline bool same(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load(p + i, 8) != load(q + i, 8)) return false;
        return load(p + n - 8, 8) == load(q + n - 8, 8);
    }
    if (n >= 4) return load(p, 4) == load(q, 4) && load(p + n - 4, 4) == load(q + n - 4, 4);
    // The first, middle and last bytes are all of a text of at most three.
    return n == 0 || (p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1]);
}

}  // namespace qen::short_text
