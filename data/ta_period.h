// The period types of bar series and the rules that group them: intraday minute periods
// (1 to 6: 1, 5, 15, 30, 60 and 120 minutes; 1000 to 1999: N minutes), intraday second
// periods (201 to 204), day-or-longer periods (101 day, 102 week, 103 month, 104 quarter,
// 105 year, 106 half-year; 2000 to 2999 multi-day custom periods). Futures markets take the
// previous settlement price where other markets take the previous close.
#pragma once

#include <cstdint>

#include "base/xdate.h"

namespace ta_period {

inline bool is_intraday_minute(uint16_t type) { return (type >= 1 && type <= 6) || (type >= 1000 && type <= 1999); }
inline bool is_intraday_second(uint16_t type) { return type >= 201 && type <= 204; }
inline bool is_intraday(uint16_t type) { return is_intraday_minute(type) || is_intraday_second(type); }
inline bool is_multi_day(uint16_t type) { return type >= 2000 && type <= 2999; }
inline bool is_day_or_longer(uint16_t type) { return (type >= 101 && type <= 106) || is_multi_day(type); }

// One-minute bars per bar of the periods 2 to 6 (5, 15, 30, 60, 120); 1 for any other type.
inline int minutes_per_bar(uint16_t type)
{
    switch (type) {
    case 2: return 5;
    case 3: return 15;
    case 4: return 30;
    case 5: return 60;
    case 6: return 120;
    default: return 1;
    }
}

// A bar is named by the end of its minute; the minute position of a time is that of the minute
// before it.
inline qen::xtime minute_before(const qen::xtime& t)
{
    const uint32_t s = t.seconds() >= 60 ? t.seconds() - 60 : 0;
    return qen::xtime(static_cast<uint8_t>(s / 3600), static_cast<uint8_t>(s / 60 % 60), static_cast<uint8_t>(s % 60));
}

inline bool is_futures_market(uint8_t market) { return (market >= 5 && market <= 9) || market == 11; }

}  // namespace ta_period
