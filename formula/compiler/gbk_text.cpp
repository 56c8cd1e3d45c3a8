/*
 * Steps through text by GbkCharLength instead of by byte, so a trail byte that equals an ASCII
 * letter is not upper-cased and a cut never parts it from its lead byte.
 */
#include "formula/compiler/gbk_text.h"

#include <cstring>

namespace taf {

std::string UpperGbk(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size();) {
    size_t n = GbkCharLength(out, i);
    if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    i += n;
  }
  return out;
}

std::string_view GbkPrefix(std::string_view text, size_t max_bytes) {
  size_t end = 0;
  while (end < text.size()) {
    size_t n = GbkCharLength(text, end);
    if (end + n > max_bytes) break;
    end += n;
  }
  return text.substr(0, end);
}

bool CopyToField(char* field, size_t size, std::string_view text) {
  std::string_view kept = GbkPrefix(text, size);
  std::memset(field, 0, size);
  // A text that fills the field exactly leaves no NUL after it, so readers must bound the length
  // by size.
  std::memcpy(field, kept.data(), kept.size());
  return kept.size() == text.size();
}

}  // namespace taf
