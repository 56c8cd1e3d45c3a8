// The pane under live bars: a snapshot merged into the last bar (or starting a new one) is taken
// without copying the bars before it, and the picture is drawn again only in the columns of the
// bars that changed while everything else the pane shows stays as it was painted.
#include "app/charts/chart_axis.h"
#include "app/charts/chart_board.h"
#include "app/charts/chart_kline.h"
#include "app/charts/ta_study.h"
#include "data/xtadata.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels beside a bar's own column that its drawing may reach: the pen of a line through it and
// the segment from the bar before.
constexpr int kColumnReach = 3;

}  // namespace

bool XWTAStudy::UpdateLastBars(int from) {
    if (!m_data) return false;
    // Bars the pane never held cannot be kept.
    from = std::clamp(from, 0, std::min(m_barCount, m_data->GetSize()));
    m_unchangedBars = std::min(m_unchangedBars, from);
    m_firstChanged = std::min(m_firstChanged, from);
    BindBars(from);
    return true;
}

std::vector<double> XWTAStudy::PictureFrame() const {
    std::vector<double> frame{static_cast<double>(m_rect.left),  static_cast<double>(m_rect.top),
                              static_cast<double>(m_rect.right), static_cast<double>(m_rect.bottom),
                              static_cast<double>(m_firstIndex), static_cast<double>(m_visibleCount),
                              static_cast<double>(m_barCount)};
    const XValueRect& values = *m_axis->GetValueRect();
    frame.insert(frame.end(), {values.left, values.top, values.right, values.bottom, values.semiLog ? 1.0 : 0.0,
                               m_formulaShown ? 1.0 : 0.0, m_board->IsShown() ? 1.0 : 0.0});
    if (!m_kline || !m_data) return frame;
    float mark1 = 0, mark2 = 0;
    const bool marks = m_kline->GetMarks(&mark1, &mark2);
    frame.insert(frame.end(), {static_cast<double>(m_kline->GetStyle()), marks ? 1.0 : 0.0, mark1, mark2});
    for (const XPriceGap& gap : m_kline->FindGaps())
        frame.insert(frame.end(), {static_cast<double>(gap.index), gap.a, gap.b, gap.falling ? 1.0 : 0.0});
    // The highest and lowest visible prices label their bars (on a tie the left one).
    const double *high = m_data->GetHighBuffer(), *low = m_data->GetLowBuffer();
    double max = -HUGE_VAL, min = HUGE_VAL;
    int maxAt = -1, minAt = -1;
    const int end = std::min(m_barCount, m_firstIndex + m_visibleCount);
    for (int i = std::max(0, m_firstIndex); high && low && i < end; ++i) {
        if (m_kline->IsValidValue(high[i]) && high[i] > max) max = high[i], maxAt = i;
        if (m_kline->IsValidValue(low[i]) && low[i] < min) min = low[i], minAt = i;
    }
    frame.insert(frame.end(), {max, static_cast<double>(maxAt), min, static_cast<double>(minAt)});
    return frame;
}

bool XWTAStudy::KeepsPictureBesideColumns() {
    // Drawings and tagging marks may reach any bar: a pane with them is drawn whole.
    XDrawRecord record;
    if (m_board->GetRecord(record, 0) || !m_tagBars.empty() || !m_tagPolylines.empty()) return false;
    return !m_paintedFrame.empty() && PictureFrame() == m_paintedFrame;
}

void XWTAStudy::InvalidateChangedBars() {
    if (m_firstChanged <= m_firstIndex || m_visibleCount <= 0 || !KeepsPictureBesideColumns()) {
        Invalidate();
        return;
    }
    // Bars after the window change nothing shown.
    if (m_firstChanged >= std::min(m_barCount, m_firstIndex + m_visibleCount)) return;
    const CRect plot(*m_axis->GetPlotRect());
    const double bar = m_axis->GetBarWidth();
    // From the column of the bar before the first changed one: the line from it changes too.
    const int left = plot.left + static_cast<int>(std::floor((m_firstChanged - 1 - m_firstIndex) * bar)) - kColumnReach;
    InvalidateColumns(std::max(0, left), plot.right + 1);
}
