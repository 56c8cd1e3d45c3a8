#pragma once
// The static tables of the formula language: functions and operators, system macros, period
// names and compiler error messages.

#include <cstdint>
#include <span>
#include <string_view>

#include "formula/compiler/syntax_element.h"

namespace taf {

struct PeriodName {
  const char* name;
  uint16_t code;
};

struct ErrorText {
  int32_t code;
  const char* text;  // code page 936
};

// The 317 function and operator rows, in table order.
std::span<const TAF_SyntaxElement> FunctionTable();
// The 44 system macro rows, in table order.
std::span<const TAF_SyntaxElement> MacroTable();
// The 12 period names, in table order.
std::span<const PeriodName> PeriodTable();
// The 20 error messages, in stored order (not sorted by code).
std::span<const ErrorText> ErrorTable();

// The row of an upper-case name in the function table, or null.
const TAF_SyntaxElement* FindFunctionRow(std::string_view upper_name);

}  // namespace taf
