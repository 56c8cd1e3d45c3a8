// Conversions between the system's text encodings through iconv, one converter per
// direction and thread. Input that does not convert becomes '?'; conversion never fails.
#pragma once

#include <string>
#include <string_view>

namespace qen::text {

std::string wide_to_gbk(std::wstring_view text);
std::wstring gbk_to_wide(std::string_view text);
std::string wide_to_utf8(std::wstring_view text);
std::wstring utf8_to_wide(std::string_view text);

}  // namespace qen::text
