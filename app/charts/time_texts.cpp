/*
 * Formats week days, times and dates as text, looking up the week day through the date's day
 * number.
 */
#include "app/charts/time_texts.h"

namespace {
const wchar_t* const kWeekDays[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
}  // namespace

const wchar_t* XWeekDayName(const qen::xdate& date) {
    int32_t day = 0;
    if (!qen::xdate::Jul_fromDate(day, date)) return kWeekDays[0];
    // The remainder keeps the index inside the table and folds a 7 onto entry 0, Sunday.
    return kWeekDays[qen::xdate::Jul_getWeekDay(day) % 7];
}

CString XHourMinute(int hour, int minute) {
    CString s;
    s.Format(L"%02d:%02d", hour, minute);
    return s;
}

CString XMonthDayWeek(const qen::xdatetime& t) {
    CString s;
    s.Format(L"%02d/%02d/%s", t.get_month(), t.get_day(), XWeekDayName(t.get_date()));
    return s;
}
