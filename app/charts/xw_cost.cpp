/*
 * Prepares the input of the chip distribution and runs it. The setters only store their values, so
 * Calculate has to be called again after a change. It picks the chosen bar, takes the window of
 * bars ending there, matches each bar with the float in force on its day, and hands prices,
 * volumes and floats to the calculation for the cost type.
 */
#include "app/charts/xw_cost.h"

#include "app/charts/chart_fonts.h"
#include "data/xtadata.h"

#include <algorithm>

namespace {
constexpr int kPaneFont = 1;

// Volumes are held in units of this many shares (an index in units of ten thousand).
double VolumeUnit(const XTAData& data) {
    if (data.m_bIndex) return 10000;
    return data.m_nVolUnit > 0 ? data.m_nVolUnit : 1;
}
}  // namespace

XWTACost::XWTACost(CWnd* owner) : XWindow(owner) { m_font = XGetFont(kPaneFont); }

void XWTACost::SetPeriods(const std::vector<int32_t>& periods) {
    m_periods.clear();
    for (const int32_t p : periods)
        if (p >= 0 && std::find(m_periods.begin(), m_periods.end(), p) == m_periods.end()) m_periods.push_back(p);
}

// The bars, the periods and the calculation settings survive, as do the window and capital of the
// last calculation.
void XWTACost::Clear() {
    m_close = 0;
    m_queryPrice = 0;
    m_bandTop = m_bandBottom = 0;
    m_priceRange.Clear();
    m_date.clear();
    m_result.clear();
}

bool XWTACost::Calculate() {
    // Reset before the first return, so that a failed call does not leave an earlier distribution
    // or window behind.
    m_result.clear();
    m_windowStart = m_windowCount = 0;
    m_capitalPerBar.clear();
    m_capital = 0;
    if (!m_data || m_data->GetSize() <= 0) return false;
    const XTAData& data = *m_data;
    const int bars = data.GetSize();
    const qen::xdatetime* times = data.GetDateTimeBuffer();
    int chosen = bars - 1;
    if (m_date.isempty() || !m_date.isvalid()) {
        // The last bar's time is written back, so GetDate returns it and later calls look for that
        // date even if bars have been added.
        m_date = times[chosen];
    } else {
        const int found = XTAData::SearchDatetime(times, bars, m_date, 0);
        if (found >= 0 && found < bars) chosen = found;
    }
    // With bar 999 chosen the window is bars 400 to 999, 600 in all; with bar 99 it is bars 0 to
    // 99.
    const int start = std::max(0, chosen - (kWindowBars - 1));
    const int n = chosen - start + 1;
    m_windowStart = start;
    m_windowCount = n;

    // Each bar's float is the last record dated on or before it; the float and the volumes must
    // be in one unit, or the turnover of every bar is off by the unit.
    const double unit = VolumeUnit(data);
    const AllvoData* records = data.GetAllvoBuffer();
    const int recordCount = records ? data.GetAllvoSize() : 0;
    m_capitalPerBar.assign(static_cast<size_t>(n), 0.0);
    // One pass suffices because bars and records both run forward in time, so r never goes back.
    // With records on days 1 and 5, bars on days 3, 4 and 5 take the first, the first and the
    // second. Bars before any record keep 0.
    int r = 0;
    double current = 0;
    for (int i = 0; i < n; ++i) {
        const qen::xdate day = times[start + i].get_date();
        while (r < recordCount && records[r].date <= day) current = records[r++].allvo / unit;
        m_capitalPerBar[static_cast<size_t>(i)] = current;
    }
    AllvoData atDate;
    if (data.GetAllvoData(times[chosen].get_date(), atDate)) m_capital = atDate.allvo / unit;

    T_CostData input;
    input.count = n;
    // Every buffer is shifted by the window's start, so that index 0 matches the first entry of
    // m_capitalPerBar.
    input.high = data.GetHighBuffer() + start;
    input.low = data.GetLowBuffer() + start;
    input.volume = data.GetVolumeBuffer() + start;
    input.capital_per_bar = m_capitalPerBar.data();
    input.capital = m_capital;
    T_CostCalcParam param;
    param.shape = m_calcType;
    param.decay = m_tradeRateRatio;
    param.fixed_turnover = m_fixedTurnover;
    param.buckets = static_cast<unsigned int>(m_priceLevels);
    bool ok = false;
    switch (m_costType) {
        // A single distribution always passes the one period 0 and ignores m_periods.
        case kSingle: ok = TAF_CalcCostRedY(input, {0}, &param, m_result); break;
        case kOlderChips: ok = TAF_CalcCostRedY(input, m_periods, &param, m_result); break;
        case kNewerChips: ok = TAF_CalcCostBlueG(input, m_periods, &param, m_result); break;
        default: return false;
    }
    m_close = data.GetCloseBuffer()[chosen];
    return ok;
}
