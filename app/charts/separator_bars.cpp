/*
 * Compares each bar's date with that of the bar before and keeps the answer, so Starts runs only
 * for answers still unknown.
 */
#include "app/charts/separator_bars.h"

#include "dmc/QuoApi.h"

bool XSeparatorBars::Starts(uint32_t before, uint32_t date) const {
    if (date == before) return false;
    // A bar without a date (0) belongs to no week.
    return !(m_weekly && before != 0 && QuoApi::IsSameDateGroup(102, qen::xdate(before), qen::xdate(date)));
}

const std::vector<int>& XSeparatorBars::Find(const qen::xdatetime* times, int first, int end, bool weekly) {
    m_found.clear();
    if (!times || first < 0 || first >= end) return m_found;
    // Answers hold for one mode only, so a switch between days and weeks drops them.
    if (weekly != m_weekly) Clear();
    m_weekly = weekly;
    if (m_dates.size() < static_cast<size_t>(end)) {
        m_dates.resize(static_cast<size_t>(end), kNoDate);
        m_answers.resize(static_cast<size_t>(end), kUnknown);
    }
    for (int i = first; i < end; ++i) {
        const auto at = static_cast<size_t>(i);
        const uint32_t date = times[i].get_date().get_date();
        if (m_dates[at] != date) {
            // Both answers this date takes part in no longer hold.
            m_dates[at] = date;
            m_answers[at] = kUnknown;
            if (at + 1 < m_answers.size()) m_answers[at + 1] = kUnknown;
        }
        // The first bar is listed for its place in the window, so its kept answer is left alone;
        // the date before it may be stale, or absent at index 0.
        if (i == first) {
            if (date != 0) m_found.push_back(i);
            continue;
        }
        // The date before was refreshed one step earlier in this loop.
        if (m_answers[at] == kUnknown) m_answers[at] = Starts(m_dates[at - 1], date) ? kStarts : kInside;
        if (m_answers[at] == kStarts) m_found.push_back(i);
    }
    return m_found;
}

void XSeparatorBars::Clear() {
    m_dates.clear();
    m_answers.clear();
}
