/*
 * Computes the interval figures in one pass over the bars, after checking that the run lies inside
 * the data. Sums, extremes and counts gather in a local result, the averages follow from them, and
 * the caller's structure is written only at the end.
 */
#include "app/chartviews/ta_region_dlg_stats.h"

#include <algorithm>
#include <cfloat>

namespace {

int CalendarDays(const qen::xdate& from, const qen::xdate& to)
{
    int32_t a = 0, b = 0;
    // Both dates count: 5 to 8 January is 8 - 5 + 1 = 4 days. A date that can't be converted gives
    // 0.
    if (!qen::xdate::Jul_fromDate(a, from) || !qen::xdate::Jul_fromDate(b, to)) return 0;
    return b - a + 1;
}

// Turnover of one bar as a ratio of the circulating shares valid at its date; 0 without them.
double BarTurnover(const XTAData& data, int bar)
{
    AllvoData entry;
    if (!data.GetAllvoData(data.m_vDatetime[bar].get_date(), entry)) return 0;
    double shares = entry.allvo;
    if (data.m_bIndex) shares /= 16;
    if (shares == 0) return 0;
    return data.m_bufVolume[bar] * 100 / shares;
}

}  // namespace

bool TAComputeRegionStats(const XTAData& data, int first, int count, TARegionStats& out)
{
    const int size = data.GetSize();
    if (size <= 0 || first < 0 || count <= 0 || first + count > size) return false;
    const int last = first + count - 1;

    TARegionStats s;
    const double* close = data.GetCloseBuffer();
    s.open = data.m_bufOpen[first];
    s.close = close[last];
    s.reference = first > 0 ? close[first - 1] : close[0];
    s.high = 0;
    // Starts at the largest double so that the first bar's low replaces it.
    s.low = DBL_MAX;
    double turnover = 0;
    for (int i = first; i <= last; ++i) {
        const double open = data.m_bufOpen[i];
        s.high = std::max(s.high, data.m_bufHigh[i]);
        s.low = std::min(s.low, data.m_bufLow[i]);
        s.volume += data.m_bufVolume[i];
        s.amount += data.m_bufAmount[i];
        if (close[i] > open) ++s.risingBars;
        else if (close[i] < open) ++s.fallingBars;
        else ++s.flatBars;
        // The first bar of the data has no predecessor and counts as level.
        if (i > 0 && close[i] > close[i - 1]) ++s.upBars;
        else if (i > 0 && close[i] < close[i - 1]) ++s.downBars;
        else ++s.levelBars;
        turnover += BarTurnover(data, i);
    }
    const int unit = data.m_nVolUnit > 0 ? data.m_nVolUnit : 100;
    // An amount of 1,050,000 over 1000 lots of 100 shares averages 10.50.
    s.averagePrice = s.volume != 0 ? s.amount / s.volume / unit : 0;
    s.meanTurnover = turnover / count;
    s.bars = count;
    s.firstDate = data.m_vDatetime[first].get_date();
    s.lastDate = data.m_vDatetime[last].get_date();
    s.calendarDays = CalendarDays(s.firstDate, s.lastDate);
    out = s;
    return true;
}
