/*
 * Sorts a period code into a kind by fixed number ranges; custom codes carry their own length, and
 * codes in the gaps between ranges come out as kUnknown or 0.
 */
#include "formula/compiler/period_codes.h"

namespace taf {

PeriodKind ClassifyPeriod(uint16_t code) {
  if (code >= 1 && code <= 6) return PeriodKind::kMinute;
  if (code >= 101 && code <= 106) return PeriodKind::kDay;
  if (code >= 201 && code <= 204) return PeriodKind::kIntraday;
  if (code >= 1000 && code <= 1999) return PeriodKind::kMinute;
  if (code >= 2000 && code <= 2999) return PeriodKind::kDay;
  return PeriodKind::kUnknown;
}

int PeriodMinutes(uint16_t code) {
  static constexpr int kMinutes[] = {1, 5, 15, 30, 60, 120};
  // Code 4 reads index 3, 30 minutes; the range test keeps the index within 0 to 5.
  if (code >= 1 && code <= 6) return kMinutes[code - 1];
  if (code >= 1000 && code <= 1999) return code - 1000;
  return 0;
}

int CustomPeriodDays(uint16_t code) { return code >= 2000 && code <= 2999 ? code - 2000 : 0; }

}  // namespace taf
