// Tick counts and the local time, read from qen::clock so that a test's manual clock drives
// hover delays, repeat timers and clocks on screen.
#include "platform/winui/system.h"

#include "base/clock.h"

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(qen::clock::mono_ms()); }

void GetLocalTime(LPSYSTEMTIME time) {
    if (!time) return;
    const auto now = qen::clock::wall_now();
    const std::tm t = qen::to_local(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    time->wYear = static_cast<WORD>(t.tm_year + 1900);
    time->wMonth = static_cast<WORD>(t.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    time->wDay = static_cast<WORD>(t.tm_mday);
    time->wHour = static_cast<WORD>(t.tm_hour);
    time->wMinute = static_cast<WORD>(t.tm_min);
    time->wSecond = static_cast<WORD>(t.tm_sec);
    time->wMilliseconds = static_cast<WORD>(ms < 0 ? ms + 1000 : ms);
}
