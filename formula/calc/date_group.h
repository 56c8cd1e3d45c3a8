#pragma once
// Whether a foreign bar's date falls in the bar of an own date, for day-based periods.

#include "base/xdate.h"
#include "dmc/QuoApi.h"
#include "formula/compiler/period_codes.h"

namespace taf {

// The facade groups the standard day periods; a custom N-day bar is matched on its own date.
inline bool SameDateGroup(unsigned short period, const qen::xdate& a, const qen::xdate& b) {
  return IsCustomPeriod(period) ? a == b : QuoApi::IsSameDateGroup(period, a, b);
}

}  // namespace taf
