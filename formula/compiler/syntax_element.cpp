/*
 * Gives views into the element's own arrays, valid only while it lives; strnlen stops at the
 * array's size when no NUL comes first.
 */
#include "formula/compiler/syntax_element.h"

#include <cstring>

std::string_view TAF_SyntaxElement::Name() const {
  return std::string_view(name, strnlen(name, kNameSize));
}

std::string_view TAF_SyntaxElement::Suffix() const {
  return std::string_view(suffix, strnlen(suffix, kSuffixSize));
}
