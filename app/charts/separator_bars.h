// The bars where a K-line pane's time separators may fall: those that start a new day (a new
// week on a day chart). Walking every visible bar through the calendar on each change of the
// visible window costs a date conversion a bar, on every pane; the starts are worked out once
// for the bars and, when bars are only appended, for the new ones.
#pragma once

#include "base/xdate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class XSeparatorBars {
public:
    // Brings the starts up to date with the bars' times: the leading bars whose dates did not
    // change keep theirs, the rest are worked out again.
    void Update(const qen::xdatetime* times, int count, bool weekly);
    void Clear();

    // fn(bar) for each bar from `first` to before `end` that starts a stretch when the walk
    // begins at `first`: `first` itself unless it has no date, then the starts after it. Starting
    // a stretch is the same for every bar of one day (or week), so a walk from the middle of a
    // stretch meets the starts of a walk from the beginning.
    template <class Fn>
    void ForEachIn(int first, int end, Fn&& fn) const {
        end = std::min(end, static_cast<int>(m_dates.size()));
        if (first < 0 || first >= end) return;
        if (m_dates[static_cast<size_t>(first)] != 0) fn(first);
        for (auto it = std::upper_bound(m_starts.begin(), m_starts.end(), first); it != m_starts.end() && *it < end; ++it)
            fn(*it);
    }

private:
    bool SameStretch(uint32_t start, uint32_t date) const;

    std::vector<uint32_t> m_dates;  // the packed date of each bar the starts were worked out for
    std::vector<int> m_starts;
    bool m_weekly = false;
};
