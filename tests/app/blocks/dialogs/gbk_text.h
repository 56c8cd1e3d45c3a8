// Code page 936 text from the tests' wide literals.
#pragma once

#include "base/common/text_codec.h"

#include <string>

inline std::string gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }
