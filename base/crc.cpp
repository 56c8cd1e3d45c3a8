#include "base/crc.h"

#include <md5.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qen {
namespace {

constexpr std::array<uint16_t, 256> make_crc16_table()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t v = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            v = static_cast<uint16_t>((v & 0x8000) ? (v << 1) ^ 0x1021 : v << 1);
        table[i] = v;
    }
    return table;
}

// Eight tables let the loop take eight bytes a step; the result is that of the
// byte-by-byte table walk.
using crc64_tables = std::array<std::array<uint64_t, 256>, 8>;

constexpr crc64_tables make_crc64_tables()
{
    crc64_tables t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint64_t v = i;
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 1) ? (v >> 1) ^ UINT64_C(0x95AC9329AC4BC9B5) : v >> 1;
        t[0][i] = v;
    }
    for (int k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

// Table k is the register after byte i followed by k zero bytes, so that eight bytes go in one
// step (a formula file's save checks the whole file); the result is that of the byte walk.
using crc16_tables = std::array<std::array<uint16_t, 256>, 8>;

constexpr crc16_tables make_crc16_tables()
{
    crc16_tables t{};
    t[0] = make_crc16_table();
    for (int k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i)
            t[k][i] = static_cast<uint16_t>((t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 8]);
    return t;
}

constexpr crc16_tables k_crc16 = make_crc16_tables();
constexpr crc64_tables k_crc64 = make_crc64_tables();

struct file_closer {
    void operator()(FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<FILE, file_closer>;

bool md5_of_file(const char* path, unsigned char digest[16])
{
    file_ptr file(path ? std::fopen(path, "rb") : nullptr);
    if (!file) {
        std::printf("%s can't be opened ", path ? path : "");
        return false;
    }
    MD5_CTX ctx;
    MD5Init(&ctx);
    unsigned char piece[1024];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, file.get())) > 0)
        MD5Update(&ctx, piece, n);
    MD5Final(digest, &ctx);
    // A directory opens but does not read; neither it nor a read error has a digest.
    return !std::ferror(file.get());
}

std::string lower_hex(const unsigned char* bytes, int count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

uint16_t crc16(const void* bytes, int count)
{
    uint16_t crc = 0;
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (!p)
        return crc;
    for (; count >= 8; count -= 8, p += 8) {
        crc = static_cast<uint16_t>(k_crc16[7][(crc >> 8) ^ p[0]] ^ k_crc16[6][(crc & 0xFF) ^ p[1]] ^ k_crc16[5][p[2]] ^
                                    k_crc16[4][p[3]] ^ k_crc16[3][p[4]] ^ k_crc16[2][p[5]] ^ k_crc16[1][p[6]] ^
                                    k_crc16[0][p[7]]);
    }
    for (; count > 0; --count, ++p)
        crc = static_cast<uint16_t>((crc << 8) ^ k_crc16[0][((crc >> 8) ^ *p) & 0xFF]);
    return crc;
}

uint64_t crc64(uint64_t start, const void* bytes, uint64_t count)
{
    uint64_t crc = start;
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (!p)
        return crc;
    for (; count >= 8; count -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);  // little-endian host
        crc ^= word;
        crc = k_crc64[7][crc & 0xFF] ^ k_crc64[6][(crc >> 8) & 0xFF] ^ k_crc64[5][(crc >> 16) & 0xFF] ^
              k_crc64[4][(crc >> 24) & 0xFF] ^ k_crc64[3][(crc >> 32) & 0xFF] ^ k_crc64[2][(crc >> 40) & 0xFF] ^
              k_crc64[1][(crc >> 48) & 0xFF] ^ k_crc64[0][crc >> 56];
    }
    for (; count > 0; --count, ++p)
        crc = k_crc64[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Read in pieces: the same value as reading the file whole, without one allocation the
// size of the file.
uint64_t crc64_file(const char* path)
{
    file_ptr file(path ? std::fopen(path, "rb") : nullptr);
    if (!file)
        return 0;
    uint64_t crc = 0;
    std::unique_ptr<unsigned char[]> piece(new unsigned char[1 << 16]);
    size_t n;
    while ((n = std::fread(piece.get(), 1, 1 << 16, file.get())) > 0)
        crc = crc64(crc, piece.get(), n);
    return std::ferror(file.get()) ? 0 : crc;
}

bool MD5_File(const char* path, unsigned char digest[16])
{
    if (!md5_of_file(path, digest))
        return false;
    std::printf("%s ", lower_hex(digest, 16).c_str());
    return true;
}

bool MD5_File(const char* path, std::string& hex)
{
    unsigned char digest[16];
    if (!md5_of_file(path, digest))
        return false;
    hex += lower_hex(digest, 16);
    return true;
}

}  // namespace qen
