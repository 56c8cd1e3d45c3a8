#pragma once
// The one classification of period codes used by all formula code.
//   1 to 6         minute periods (1, 5, 15, 30, 60, 120 minutes)
//   101 to 106     day-based periods (day, week, month, season, year, half-year)
//   201 to 204     further intraday periods
//   1000 to 1999   custom minute periods of code - 1000 minutes
//   2000 to 2999   custom day periods of code - 2000 days

#include <cstdint>

namespace taf {

enum class PeriodKind { kMinute, kDay, kIntraday, kUnknown };

PeriodKind ClassifyPeriod(uint16_t code);

inline bool IsMinutePeriod(uint16_t code) { return ClassifyPeriod(code) == PeriodKind::kMinute; }
inline bool IsDayPeriod(uint16_t code) { return ClassifyPeriod(code) == PeriodKind::kDay; }
inline bool IsCustomPeriod(uint16_t code) { return code >= 1000 && code <= 2999; }

// Length of a minute period in minutes (custom: code - 1000); 0 for any other code.
int PeriodMinutes(uint16_t code);
// Number of days of a custom day period (code - 2000); 0 for any other code.
int CustomPeriodDays(uint16_t code);

}  // namespace taf
