#include "app/charts/separator_bars.h"

#include "dmc/QuoApi.h"

bool XSeparatorBars::SameStretch(uint32_t start, uint32_t date) const {
    if (date == start) return true;
    // A bar without a date (0) starts no week check.
    return m_weekly && start != 0 && QuoApi::IsSameDateGroup(102, qen::xdate(start), qen::xdate(date));
}

void XSeparatorBars::Update(const qen::xdatetime* times, int count, bool weekly) {
    if (!times || count <= 0) {
        Clear();
        return;
    }
    size_t kept = 0;
    if (weekly == m_weekly) {
        const size_t common = std::min(m_dates.size(), static_cast<size_t>(count));
        while (kept < common && m_dates[kept] == times[kept].get_date().get_date()) ++kept;
    }
    m_weekly = weekly;
    m_dates.resize(kept);
    m_starts.erase(std::lower_bound(m_starts.begin(), m_starts.end(), static_cast<int>(kept)), m_starts.end());
    uint32_t start = m_starts.empty() ? 0 : m_dates[static_cast<size_t>(m_starts.back())];
    m_dates.reserve(static_cast<size_t>(count));
    for (int i = static_cast<int>(kept); i < count; ++i) {
        const uint32_t date = times[i].get_date().get_date();
        m_dates.push_back(date);
        if (SameStretch(start, date)) continue;
        m_starts.push_back(i);
        start = date;
    }
}

void XSeparatorBars::Clear() {
    m_dates.clear();
    m_starts.clear();
}
