// The back-test's own texts in code page 936, as its log, errors and reports carry them.
#pragma once

#include "base/common/text_codec.h"

#include <string>

namespace review_text {

inline std::string gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

}  // namespace review_text
