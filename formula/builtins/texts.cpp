// Texts: the symbol's name tested against a text, and texts built from numbers and other texts.
// Numbers are formatted whole, however long: a text never gets cut.
#include <algorithm>
#include <climits>

#include "base/strutil.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "formula/builtins/series_support.h"

// Tests whether the symbol's name begins with the text, so AB matches ABC but not CAB. The text is
// read at bar 0 and the one answer goes to every bar.
bool TAF_Calculator::CalcProc_NameLike(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  const XTAData* bars = taf_series::PriceBars(*this, count);
  if (!bars || !IsStringIndex(in[0][0])) return true;
  const std::string prefix = GetString(in[0][0]);
  const std::string name = QuoApi::GetSymbolName(bars->m_symbol);
  const bool like = name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
  std::fill(out, out + count, like ? 1.0 : 0.0);
  return true;
}

bool TAF_Calculator::CalcProc_StrCat(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  for (unsigned i = 0; i < count; ++i) {
    // An empty join keeps the first argument's value and adds no string.
    out[i] = in[0][i];
    std::string joined = GetString(in[0][i]) + GetString(in[1][i]);
    if (!joined.empty()) out[i] = AddString(std::move(joined));
  }
  return true;
}

bool TAF_Calculator::CalcProc_Var2Str(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  for (unsigned i = 0; i < count; ++i) {
    const double x = in[0][i];
    // 0 to 4 decimals as asked; any other precision (NaN included) gives 4.
    const double wanted = in[1][i];
    // The range is tested before the conversion, so 4.5 passes while -1 and 5 fall back to 4.
    const int decimals = (wanted >= 0 && wanted < 5) ? ClampToInt32(wanted) : 4;
    // An invalid number becomes an empty text instead of being formatted.
    out[i] = AddString(IsInvalid(x) ? std::string() : qen::str::format("%.*f", decimals, x));
  }
  return true;
}

bool TAF_Calculator::CalcProc_IntStr(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  for (unsigned i = 0; i < count; ++i) {
    const double x = in[0][i];
    // %d needs an int, so the double has to be converted before it is passed.
    out[i] = AddString(IsInvalid(x) ? std::string() : qen::str::format("%d", ClampToInt32(x)));
  }
  return true;
}

bool TAF_Calculator::IsStringIndex(double value) const {
  if (IsInvalid(value) || value < 0) return false;
  return ClampToInt(value, 0, INT64_MAX) < static_cast<int64_t>(m_vStrings.size());
}

// No row carries kFillsEveryBar; CalcProc_NameLike can return true without writing out.
std::span<const TAF_CalcProcRow> TextsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1179, &TAF_Calculator::CalcProc_NameLike},
      {1180, &TAF_Calculator::CalcProc_StrCat},
      {1181, &TAF_Calculator::CalcProc_Var2Str},
      {1182, &TAF_Calculator::CalcProc_IntStr},
  };
  return rows;
}
