#pragma once
// Byte-level helpers for code page 936 text: a lead byte always travels with its trail byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace taf {

inline bool IsGbkLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Length of the character at text[pos]: 2 for a lead byte with a trail byte after it, else 1.
inline size_t GbkCharLength(std::string_view text, size_t pos) {
  return IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// Upper-cases the ASCII letters of the text, leaving double-byte characters untouched.
std::string UpperGbk(std::string_view text);

// The longest prefix of at most max_bytes that does not end inside a double-byte character.
std::string_view GbkPrefix(std::string_view text, size_t max_bytes);

// Copies the text into a NUL-padded field of `size` bytes (at most size bytes of text, cut
// at a character boundary); returns false when the text had to be cut.
bool CopyToField(char* field, size_t size, std::string_view text);

}  // namespace taf
