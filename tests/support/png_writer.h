// Pictures for tests: PNG files (8-bit RGBA or RGB, stored without compression) made from a
// function of the pixel position.
#pragma once

#include "tests/support/temp_folder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace png_writer {

// A pixel as 0xAARRGGBB.
using PixelFn = std::function<uint32_t(int x, int y)>;

// The function-local table is filled once, on the first call: each entry is one byte value run
// through eight shift steps of the reflected CRC-32, so a string costs one lookup per byte. The
// all-ones start and the final inversion belong to the checksum PNG expects; "123456789" gives
// 0xCBF43926 and an empty string gives 0.
inline uint32_t crc32(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Highest byte first, as PNG and the zlib trailer need: 258 becomes 00 00 01 02.
inline void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

inline void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // The length written above counts the data alone, while the CRC covers the type and the data
    // together. `type` must hold at least four characters.
    const std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, crc32(body));
}

// A zlib stream of stored (uncompressed) deflate blocks.
inline std::string zlib_stored(const std::string& raw) {
    std::string out("\x78\x01", 2);
    size_t pos = 0;
    // The body runs once even for empty input, because a deflate stream needs a final block. A
    // stored block's length has 16 bits, so 70,000 bytes become a block of 65,535 with flag 0 and
    // one of 4,465 with flag 1.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF), out += static_cast<char>(n >> 8);
        // The length is followed by its ones' complement: a block of 5 bytes starts 05 00 FA FF
        // after the flag.
        out += static_cast<char>(~n & 0xFF), out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    // Adler-32 adds byte values from 0 to 255; the unsigned loop variable keeps 0xFF from being
    // added as -1.
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    put32(out, (b << 16) | a);
    return out;
}

inline std::string encode(int w, int h, const PixelFn& pixel, bool alpha) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<uint32_t>(w));
    put32(header, static_cast<uint32_t>(h));
    header += std::string("\x08", 1) + static_cast<char>(alpha ? 6 : 2) + std::string(3, '\0');
    chunk(out, "IHDR", header);
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixel(x, y);
            // The pixel has alpha on top but the file wants it last: 0x80FF0000 is stored as FF 00
            // 00 80, or as FF 00 00 without alpha.
            raw += static_cast<char>((p >> 16) & 0xFF), raw += static_cast<char>((p >> 8) & 0xFF);
            raw += static_cast<char>(p & 0xFF);
            if (alpha) raw += static_cast<char>(p >> 24);
        }
    }
    chunk(out, "IDAT", zlib_stored(raw));
    chunk(out, "IEND", std::string());
    return out;
}

// Writes the picture to `path` and answers the path as GUI text.
inline std::wstring write(const std::string& path, int w, int h, const PixelFn& pixel, bool alpha = true) {
    // The path is widened byte by byte below, not decoded, so it should be plain ASCII.
    write_file(path, encode(w, h, pixel, alpha));
    return std::wstring(path.begin(), path.end());
}

}  // namespace png_writer
