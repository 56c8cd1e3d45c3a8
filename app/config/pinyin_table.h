// The pinyin initials of Chinese characters, for finding names by typed initials. A character
// is keyed by its code page 936 bytes: first byte * 256 + second byte; a one-byte character
// by the byte itself.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CPinyinTable {
public:
    // (Re)reads "py.dt" in the system folder: one character a line, then its readings, all
    // separated by blanks. False when the file cannot be opened (the table is left empty).
    bool Load();
    // A one-byte code stands for itself; the twenty parenthesised numbers 0xA2C5 to 0xA2D8 give
    // '1' to '9', ':' and 'a' to 'j'; any other character its first initial, or '*'.
    char GetInitial(uint16_t code) const;
    // The distinct initials, in the order first met, of a character that has two or more;
    // false, `initials` unchanged, otherwise.
    bool GetInitials(uint16_t code, std::vector<char>& initials) const;

private:
    std::map<uint16_t, std::vector<char>> m_allInitials;
    std::map<uint16_t, char> m_firstInitial;
};
