// The texts of the time axes: the one-character week-day names and the labels of a date-time.
#pragma once

#include "base/xdate.h"
#include "platform/win/cstring.h"

// "日" to "六" for Sunday to Saturday; "日" for a date that has no day number.
const wchar_t* XWeekDayName(const qen::xdate& date);
// "%02d:%02d"
CString XHourMinute(int hour, int minute);
// "%02d/%02d/%s": month, day, week day.
CString XMonthDayWeek(const qen::xdatetime& t);
