// The trading days of an intraday context laid into the day slots of a pane: the newest day in
// the last slot, older days leftwards, days left of slot 0 dropped, slots without a day left
// empty. Index k of a series is minute k mod minutes of slot k / minutes.
//
// A day never fills more than the pane's minutes per day nor more than its columns hold: a day
// recorded under other trading hours than the pane was given would otherwise run into the next
// slot and past the series buffers.
#pragma once

#include "data/xmincontext.h"

#include <algorithm>
#include <cstddef>

struct XMinDaySlot {
    const XMinData* day;
    int index;  // position among the context's days
    int slot;
    int count;  // minutes copied
};

// The minutes of a day a pane of `minutes` per day takes.
inline int XMinDayCount(const XMinData& day, int minutes) {
    return std::clamp(std::min(day.m_nCount, day.m_nCapacity), 0, std::max(0, minutes));
}

// Copies at most `count` values of a column, fewer when the column is shorter; `to` holds count.
template <class T>
void XCopyMinColumn(const qen::block<T>& column, int count, double* to) {
    const int n = static_cast<int>(std::min<std::size_t>(column.size(), static_cast<std::size_t>(std::max(0, count))));
    for (int i = 0; i < n; ++i) to[i] = static_cast<double>(column[static_cast<std::size_t>(i)]);
}

// Calls fn(slot) for every day that gets a slot, oldest first, and answers the value count to
// hand the chart objects: the minutes per day of every kept day, except the context's newest
// day, which counts its own minutes.
template <class Fn>
int XForEachDaySlot(const XMinContext& ctx, int days, int minutes, Fn&& fn) {
    const int n = ctx.GetMinDataSize();
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int slot = i + days - n;
        const XMinData* day = ctx.m_vMinData[static_cast<std::size_t>(i)].get();
        if (slot < 0 || !day) continue;
        const int taken = XMinDayCount(*day, minutes);
        count = slot * minutes + (i == n - 1 ? taken : minutes);
        fn(XMinDaySlot{day, i, slot, taken});
    }
    return count;
}
