// Overlay K-lines: other symbols' bars aligned on the pane's bars, with gaps where they have
// none, drawn in a colour each over the main K-line.
#include "app/charts/chart_kline.h"
#include "app/charts/ta_study.h"
#include "app/shell/symbol_manager.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <cfloat>

namespace {

// Periods whose bars are matched by date group; bars of the others must have exactly equal times.
bool IsDayPeriod(uint16_t type) { return (type >= 101 && type <= 106) || (type >= 2000 && type <= 2999); }

}  // namespace

// Fills one overlay by walking both bar series forward once; `pos` never moves back, so both must
// be in ascending time order.
bool XWTAStudy::SetOverlayKLineData(int n, const boost::shared_ptr<XTAData>& data) {
    if (n < 0 || n >= kOverlayCount || !m_overlayKLines[n] || !m_data || !data) return false;
    // The own symbol is refused before its name reaches the title.
    if (data->m_symbol == m_symbol) return false;
    m_overlayTexts[n] = GetSymbolNameEx(data->m_symbol);
    if (m_barCount == 0) return true;
    // One set of buffers serves all overlays and is refilled on each call.
    for (XDoubleArray* a : {&m_overlayHigh, &m_overlayOpen, &m_overlayLow, &m_overlayClose}) a->Resize(m_barCount);
    const qen::xdatetime* own = m_data->GetDateTimeBuffer();
    const qen::xdatetime* theirs = data->GetDateTimeBuffer();
    const int count = data->GetSize();
    const double *high = data->GetHighBuffer(), *open = data->GetOpenBuffer(), *low = data->GetLowBuffer(),
                 *close = data->GetCloseBuffer();
    // Starts one bar before the position found, but not below 0.
    int pos = std::max(data->FindPosByDatetime(own[0]) - 1, 0);
    const bool days = IsDayPeriod(m_historyType);
    for (int c = 0; c < m_barCount; ++c) {
        // Every bar starts as a gap and stays one unless a match is found.
        m_overlayHigh[c] = m_overlayOpen[c] = m_overlayLow[c] = m_overlayClose[c] = DBL_MAX;
        const qen::xdatetime& T = own[c];
        for (; pos < count && theirs; ++pos) {
            const qen::xdatetime& t = theirs[pos];
            const bool same = days ? QuoApi::IsSameDateGroup(m_historyType, t.get_date(), T.get_date()) : t == T;
            const bool later = days ? t.get_date() > T.get_date() : t > T;
            // Sameness is tested before lateness, because a bar of the same group may carry a
            // later date. If several match, the last one's values remain.
            if (!same) {
                // The later bar is kept for a following `c`: with own 9:31, 9:32, 9:33 and theirs
                // 9:31, 9:33, bar 9:32 stays a gap and 9:33 is filled.
                if (later) break;
                continue;
            }
            m_overlayHigh[c] = high[pos], m_overlayOpen[c] = open[pos], m_overlayLow[c] = low[pos],
            m_overlayClose[c] = close[pos];
        }
    }
    XChartKLine& overlay = *m_overlayKLines[n];
    // The overlay has m_barCount entries like the pane, so the same first index and visible count
    // apply.
    overlay.SetData(m_overlayHigh.Data(), m_overlayOpen.Data(), m_overlayLow.Data(), m_overlayClose.Data(), m_barCount);
    overlay.SetVisibleCount(m_visibleCount);
    overlay.SetFirstIndex(m_firstIndex);
    return true;
}

void XWTAStudy::ResetOverlayKLines() {
    for (int k = 0; k < kOverlayCount; ++k) {
        if (m_overlayKLines[k]) m_overlayKLines[k]->Clear();
        m_overlayTexts[k].clear();
    }
}
