// The bars where a K-line pane's time separators may fall: those that start a new day (a new
// week on a day chart). Walking the visible bars through the calendar on each change of the
// visible window costs two date conversions a bar, on every pane; the answer of each bar is kept
// with the dates it was worked out from, so that a walk calls the calendar only for the bars
// whose dates changed since (a revealed or newly read bar), whatever the number of bars held.
#pragma once

#include "base/xdate.h"

#include <cstdint>
#include <vector>

class XSeparatorBars {
public:
    // The bars from `first` to before `end` that start a stretch in a walk beginning at `first`:
    // `first` itself unless it has no date, then each bar whose date is not of the day (or week)
    // of the bar before it. Bars of one day or week belong together, so comparing with the bar
    // before is comparing with the first bar of its stretch.
    const std::vector<int>& Find(const qen::xdatetime* times, int first, int end, bool weekly);
    void Clear();

private:
    static constexpr uint32_t kNoDate = 0xFFFFFFFF;  // beyond every packed date, 0 (none) included
    enum Answer : uint8_t { kInside = 0, kStarts = 1, kUnknown = 2 };

    bool Starts(uint32_t before, uint32_t date) const;

    // Per bar: the date its answer holds for, and whether it starts a stretch after the bar
    // before it (kUnknown once either date changed).
    std::vector<uint32_t> m_dates;
    std::vector<Answer> m_answers;
    bool m_weekly = false;
    std::vector<int> m_found;
};
