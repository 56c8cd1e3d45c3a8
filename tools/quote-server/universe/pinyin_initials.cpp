/*
 * Turns a GBK text into the capital letters that stand for it. The byte table linked in from
 * elsewhere is parsed once, on first use, into a map from character code to first letter;
 * pinyin_initials then walks the text and looks up each two-byte character.
 */
#include "tools/quote-server/universe/pinyin_initials.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace quote_server {

extern const unsigned char pinyin_table_bytes[];
extern const std::size_t pinyin_table_size;

namespace {

// Character code (lead byte times 256 plus trail byte) to its first initial; a later line of the
// same character replaces an earlier one, as in the terminal.
const std::unordered_map<uint16_t, char>& first_initials()
{
    static const std::unordered_map<uint16_t, char> table = [] {
        std::unordered_map<uint16_t, char> out;
        const unsigned char* p = pinyin_table_bytes;
        const unsigned char* const end = p + pinyin_table_size;
        while (p < end) {
            const unsigned char* line_end = p;
            while (line_end < end && *line_end != '\n')
                ++line_end;
            // The character (two bytes), blanks, then the readings.
            if (line_end - p >= 4 && p[0] >= 0x80 && p[2] == ' ') {
                const unsigned char* reading = p + 2;
                while (reading < line_end && *reading == ' ')
                    ++reading;
                // A line without a reading adds nothing and leaves an earlier entry of its
                // character in place.
                if (reading < line_end && *reading != '\r')
                    out[static_cast<uint16_t>(p[0] * 256 + p[1])] = static_cast<char>(*reading);
            }
            p = line_end + 1;
        }
        return out;
    }();
    return table;
}

}  // namespace

std::string pinyin_initials(const std::string& gbk)
{
    const auto& table = first_initials();
    std::string out;
    for (size_t i = 0; i < gbk.size(); ++i) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        // ASCII stands for itself: "*ST" gives "ST", as the star is neither letter nor digit.
        if (c < 0x80) {
            if (std::isalnum(c))
                out += static_cast<char>(std::toupper(c));
            continue;
        }
        // A lead byte at the very end has no trail byte and is dropped, which keeps the read below
        // inside the text.
        if (i + 1 >= gbk.size())
            break;
        // The increment uses up the trail byte here. GBK trail bytes can lie below 0x80, and the
        // next round would take such a one for an ASCII character.
        const auto code = static_cast<uint16_t>(c * 256 + static_cast<unsigned char>(gbk[++i]));
        const auto found = table.find(code);
        out += found == table.end() ? '*' : static_cast<char>(std::toupper(static_cast<unsigned char>(found->second)));
    }
    return out;
}

}  // namespace quote_server
