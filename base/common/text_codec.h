// Conversions between the system's text encodings through iconv, one converter per
// direction and thread. Input that does not convert becomes '?'; conversion never fails.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qen::text {

std::string wide_to_gbk(std::wstring_view text);
std::wstring gbk_to_wide(std::string_view text);
std::string wide_to_utf8(std::wstring_view text);
std::wstring utf8_to_wide(std::string_view text);

// Many short texts in one call of the converter, whose fixed cost per call outweighs the
// conversion of a short name: each text up to its first NUL, the results back to back, each
// ended by a NUL (the i-th result starts after the i-th NUL).
std::wstring gbk_to_wide_joined(std::span<const std::string_view> texts);

}  // namespace qen::text
