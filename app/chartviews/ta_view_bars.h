// The periods of the chart views' period bars and menus: history type, period command and
// period-bar entry of each period, and the F8 order of periods.
#pragma once

#include <cstdint>

// The period command of a period-bar entry id, of a history type; -1 when there is none.
int PeriodCommandOfBarEntry(int entry);
int PeriodCommandOfHistoryType(int type);
// The history type of a period command 6350-6365; 0 outside the table.
int HistoryTypeOfPeriodCommand(int command);
// The period-bar entry of a history type; -1 when there is none.
int BarEntryOfHistoryType(int type);
// The history type that F8 moves to from `type`; 0 when `type` is not in the F8 order.
int NextF8HistoryType(int type);
// Markets that trade the second periods (5, 15 and 30 seconds).
bool HasSecondPeriods(uint16_t market);
// The first history type of user periods and the first user-period command.
constexpr int kFirstUserHistoryType = 1000, kLastUserHistoryType = 2999;
constexpr int kFirstUserPeriodCommand = 6400, kLastUserPeriodCommand = 6499;
