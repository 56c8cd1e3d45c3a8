/*
 * Converts bytes to base64 text and back. Encoding takes three bytes at a time as a 24-bit number
 * and writes four 6-bit digits, padding the last group. Decoding looks each character up in a
 * table built at compile time, gathers four digits into three bytes, and fills the output buffer
 * only once the whole text has proved valid.
 */
#include "base/base64.h"

#include <array>
#include <cstring>
#include <vector>

namespace qen {
namespace {

constexpr char k_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The markers are negative so that they cannot be mistaken for a digit value, 0 to 63.
constexpr int k_skip = -2;
constexpr int k_pad = -3;
constexpr int k_bad = -1;

constexpr std::array<int, 256> make_decode_table()
{
    std::array<int, 256> table{};
    // Everything starts as bad; the loops below then overwrite the characters that are allowed.
    for (int& v : table)
        v = k_bad;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(k_alphabet[i])] = i;
    for (unsigned char c : {'\t', '\n', '\r', ' '})
        table[c] = k_skip;
    table['='] = k_pad;
    return table;
}

constexpr std::array<int, 256> k_decode = make_decode_table();

}  // namespace

bool base64::encode(const void* bytes, int len, std::string& out) const
{
    out.clear();
    if (!bytes || len <= 0)
        return true;
    const auto* in = static_cast<const unsigned char*>(bytes);
    const size_t n = static_cast<size_t>(len);
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((n + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
        const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        out += k_alphabet[v >> 18];
        out += k_alphabet[(v >> 12) & 63];
        out += k_alphabet[(v >> 6) & 63];
        out += k_alphabet[v & 63];
    }
    if (i < n) {
        const bool two = i + 1 < n;
        // Missing bytes count as zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
        const uint32_t v = (uint32_t{in[i]} << 16) | (two ? uint32_t{in[i + 1]} << 8 : 0u);
        out += k_alphabet[v >> 18];
        out += k_alphabet[(v >> 12) & 63];
        out += two ? k_alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return true;
}

bool base64::decode(const char* text, binbuffer& out) const
{
    out = binbuffer();
    if (!text)
        return true;
    std::vector<unsigned char> bytes;
    bytes.reserve(std::strlen(text) / 4 * 3 + 3);
    int group[4];
    int filled = 0;
    for (const char* p = text; *p; ++p) {
        // The cast keeps characters above 127 from becoming negative indexes.
        const int v = k_decode[static_cast<unsigned char>(*p)];
        if (v == k_skip)
            continue;
        if (v == k_bad)
            return false;
        if (v == k_pad) {
            // "=" ends the text: in the third place one byte of the group stands, in the fourth two.
            if (filled >= 2)
                bytes.push_back(static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4)));
            if (filled == 3)
                bytes.push_back(static_cast<unsigned char>(((group[1] & 15) << 4) | (group[2] >> 2)));
            filled = 0;
            break;
        }
        group[filled++] = v;
        if (filled == 4) {
            bytes.push_back(static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4)));
            bytes.push_back(static_cast<unsigned char>(((group[1] & 15) << 4) | (group[2] >> 2)));
            bytes.push_back(static_cast<unsigned char>(((group[2] & 3) << 6) | group[3]));
            filled = 0;
        }
    }
    // Digits left over without "=" are refused, so "TWE" fails where "TWE=" gives two bytes.
    if (filled != 0)
        return false;
    if (!bytes.empty()) {
        binbuffer result(static_cast<uint32_t>(bytes.size()));
        // The constructor reports lack of memory only through an empty buffer, so the size is
        // compared.
        if (result.size() != bytes.size())
            return false;
        std::memcpy(result.data(), bytes.data(), bytes.size());
        out = result;
    }
    return true;
}

}  // namespace qen
