// The table queries of the compiler.
#include <cctype>
#include <cstring>

#include "formula/compiler/compiler.h"
#include "formula/compiler/cross_suffix.h"
#include "formula/compiler/gbk_text.h"
#include "formula/compiler/language_tables.h"

// Replaces the contents of out with all macro rows followed by all function rows.
void TAF_Compiler::GetSyntaxElement(std::vector<TAF_SyntaxElement>& out) {
  out.clear();
  auto macros = taf::MacroTable();
  auto functions = taf::FunctionTable();
  out.reserve(macros.size() + functions.size());
  out.insert(out.end(), macros.begin(), macros.end());
  out.insert(out.end(), functions.begin(), functions.end());
}

// LinkFormula relies on these two id ranges to keep operand 0 even when the function declares no
// parameters.
bool TAF_Compiler::IsBaseQuotaFun(int id) {
  return (id >= 1034 && id <= 1045) || (id >= 1165 && id <= 1175);
}

bool TAF_Compiler::IsCloudFun(int id) { return id >= 1293 && id <= 1296; }

int TAF_Compiler::HistypeStringToInt(const char* text) {
  // A null text must not reach the string_view conversion. It gives 0, the same answer as an
  // unknown period name.
  return text ? taf::PeriodCodeOfName(text) : 0;
}

bool TAF_Compiler::IsColorRef(const char* word) {
  // Five letters plus six hex digits make 11 bytes. Checking the length first keeps the loops
  // below inside the text.
  if (!word || std::strlen(word) != 11) return false;
  for (int i = 0; i < 5; ++i) {
    // The cast matters for code page 936 text: bytes above 0x7F could be negative as char, which
    // the ctype functions do not accept.
    if (std::toupper(static_cast<unsigned char>(word[i])) != "COLOR"[i]) return false;
  }
  for (int i = 5; i < 11; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(word[i]))) return false;
  }
  return true;
}

// A code that is not in the table gives an empty message.
std::string TAF_Compiler::GetErrorMessage(int code) {
  for (const auto& e : taf::ErrorTable()) {
    if (e.code == code) return e.text;
  }
  return {};
}

bool TAF_Compiler::FindSysMacro(const std::string& word, TAF_SyntaxElement& out) {
  const std::string upper = taf::UpperGbk(word);
  for (const auto& row : taf::MacroTable()) {
    // Only the searched word is upper-cased, so a table name must be upper case to match. Table
    // rows win over the colour pattern below.
    if (row.Name() == upper) {
      out = row;
      return true;
    }
  }
  if (!IsColorRef(word.c_str())) return false;
  // "COLOR" followed by BBGGRR: the first pair is the blue byte, the last the red byte.
  auto pair = [&](int pos) { return std::stoi(word.substr(pos, 2), nullptr, 16); };
  out = TAF_SyntaxElement{};
  taf::CopyToField(out.name, TAF_SyntaxElement::kNameSize, word);
  out.type = taf::kElemColorMacro;
  // COLORFF8000 gives FF, 80 and 00, which combine to 0xFF8000. IsColorRef has already checked the
  // digits, so stoi cannot fail here.
  out.id = (pair(5) << 16) | (pair(7) << 8) | pair(9);
  return true;
}
