#pragma once
// The cross-symbol suffix of a base-quote function or an IMPORT: an optional period part
// "#" + period name and an optional symbol part "$" + prefix "_" code, in either order
// ("#WEEK$SH_600000", "$SZ_000001", "$I_MKTMAIN#DAY").

#include <cstdint>
#include <string>
#include <string_view>

namespace taf {

enum class SuffixSymbol {
  kOwn,                 // no symbol part: the formula's own symbol
  kShanghai,            // "SH_<code>", market 2
  kShenzhen,            // "SZ_<code>", market 1
  kMainIndex,           // "I_MKTMAIN"
  kHouseIndustryIndex,  // "I_QENHYBK"
  kSwIndustryIndex1,    // "I_SWHYBK1"
  kSwIndustryIndex2,    // "I_SWHYBK2"
};

struct CrossSuffix {
  uint16_t period = 0;  // 0: the own period
  SuffixSymbol symbol = SuffixSymbol::kOwn;
  std::string code;     // the code of a "SH" or "SZ" symbol
};

// The code of a period name of the period table (case-sensitive, one leading "#" skipped);
// 0 when the name is unknown.
uint16_t PeriodCodeOfName(std::string_view name);

// Reads a suffix. False for anything that is not a complete, known suffix: an empty text, a
// repeated marker, an unknown period name, a symbol part without "_" and text on both sides,
// or an unknown prefix or index name. An unknown suffix must never stand for the own data.
bool ParseCrossSuffix(std::string_view text, CrossSuffix& out);

}  // namespace taf
