/*
 * Re-encodes strings between UTF-8 and GBK through iconv, throwing when a conversion cannot be
 * opened or completed.
 */
#pragma once
// Test sources are written in UTF-8 and handed to the compiler as code page 936 bytes.

#include <iconv.h>

#include <stdexcept>
#include <string>

namespace taf_test {

inline std::string Convert(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  // Four output bytes per input byte, plus four so that empty text still gets a buffer. The unused
  // tail is cut off below.
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* dst = out.data();
  size_t out_left = out.size();
  size_t rc = iconv(cd, &in, &in_left, &dst, &out_left);
  // Closed before the result is checked, so the throw below leaves no descriptor open.
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv");
  out.resize(out.size() - out_left);
  return out;
}

inline std::string Gbk(const std::string& utf8) { return Convert(utf8, "UTF-8", "GBK"); }
inline std::string Utf8(const std::string& gbk) { return Convert(gbk, "GBK", "UTF-8"); }

}  // namespace taf_test
