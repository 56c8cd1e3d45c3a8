/*
 * Turns the text of a cross-symbol suffix into a period code and a symbol choice. ParseCrossSuffix
 * resets the output, finds the two markers, and passes the text after "#" to PeriodCodeOfName and
 * the text after "$" to ParseSymbolPart. All comparisons are case-sensitive. A failure can leave
 * the output partly filled, so it should be read only after a true result.
 */
#include "formula/compiler/cross_suffix.h"

#include <algorithm>

#include "formula/compiler/language_tables.h"

namespace taf {
namespace {

bool ParseSymbolPart(std::string_view part, CrossSuffix& out) {
  size_t bar = part.find('_');
  // The first underscore splits the part; later ones stay in the code. "_600000" and "SH_" are
  // both rejected.
  if (bar == std::string_view::npos || bar == 0 || bar + 1 >= part.size()) return false;
  std::string_view prefix = part.substr(0, bar);
  std::string_view code = part.substr(bar + 1);
  // The code of these two prefixes is copied without being checked.
  if (prefix == "SH" || prefix == "SZ") {
    out.symbol = prefix == "SH" ? SuffixSymbol::kShanghai : SuffixSymbol::kShenzhen;
    out.code.assign(code);
    return true;
  }
  if (prefix != "I") return false;
  static constexpr std::pair<std::string_view, SuffixSymbol> kIndexes[] = {
      {"MKTMAIN", SuffixSymbol::kMainIndex},
      {"QENHYBK", SuffixSymbol::kHouseIndustryIndex},
      {"SWHYBK1", SuffixSymbol::kSwIndustryIndex1},
      {"SWHYBK2", SuffixSymbol::kSwIndustryIndex2},
  };
  for (const auto& [name, kind] : kIndexes) {
    if (code == name) {
      out.symbol = kind;
      return true;
    }
  }
  return false;
}

}  // namespace

uint16_t PeriodCodeOfName(std::string_view name) {
  if (!name.empty() && name.front() == '#') name.remove_prefix(1);
  for (const PeriodName& p : PeriodTable()) {
    if (name == p.name) return p.code;
  }
  return 0;
}

bool ParseCrossSuffix(std::string_view text, CrossSuffix& out) {
  out = CrossSuffix{};
  if (text.empty() || (text.front() != '#' && text.front() != '$')) return false;
  if (std::count(text.begin(), text.end(), '#') > 1) return false;
  if (std::count(text.begin(), text.end(), '$') > 1) return false;
  size_t hash = text.find('#');
  size_t dollar = text.find('$');
  if (hash != std::string_view::npos) {
    size_t end = dollar != std::string_view::npos && dollar > hash ? dollar : text.size();
    out.period = PeriodCodeOfName(text.substr(hash + 1, end - hash - 1));
    if (out.period == 0) return false;
  }
  if (dollar != std::string_view::npos) {
    // Each part ends at the other marker if that comes later, else at the end of the text. In
    // "$I_MKTMAIN#DAY" the markers are at 0 and 10, so the symbol part is the 9 characters from 1
    // and the period is "DAY".
    size_t end = hash != std::string_view::npos && hash > dollar ? hash : text.size();
    if (!ParseSymbolPart(text.substr(dollar + 1, end - dollar - 1), out)) return false;
  }
  return true;
}

}  // namespace taf
