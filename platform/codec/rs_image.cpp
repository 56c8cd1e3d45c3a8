/*
 * Checks an untrusted record-set image by reading its little-endian header and descriptors byte by
 * byte, so the buffer needs no alignment, and refuses at the first mismatch.
 */
#include "platform/codec/rs_image.h"

namespace {

uint16_t u16_at(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32_at(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint32_t header_size = 14;
constexpr uint32_t descriptor_size = 6;

}  // namespace

bool rs_image_is_sound(const unsigned char* bytes, uint32_t len) {
    if (bytes == nullptr || len < header_size) return false;
    const uint64_t head_len = u16_at(bytes);
    const uint64_t count = u32_at(bytes + 6);
    const uint64_t rec_size = u16_at(bytes + 10);
    const uint64_t fields = u16_at(bytes + 12);
    if (rec_size == 0 || head_len < header_size + descriptor_size * fields) return false;
    // Cannot wrap in 64 bits, as the product stays below 2^48. A 26-byte head with 3 records of 8
    // bytes needs len 50.
    if (head_len + rec_size * count != len) return false;

    uint64_t widths = 0;
    // The two length checks above keep these descriptor reads inside len.
    for (uint64_t i = 0; i < fields; ++i) {
        const unsigned char* d = bytes + header_size + descriptor_size * i;
        const uint64_t offset = u16_at(d + 3);
        const uint64_t width = d[5];
        if (width == 0 || offset + width > rec_size) return false;
        widths += width;
    }
    return widths == rec_size;
}
