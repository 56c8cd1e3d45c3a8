// The value range a pane shows and the grid lines of its axis: the main K-line decides the range
// of the main-chart pane and the overlay K-lines are fitted around it; an indicator pane takes
// its outputs' range with the margin its formula asks for.
#include "app/charts/chart_axis.h"
#include "app/charts/chart_board.h"
#include "app/charts/chart_icon.h"
#include "app/charts/chart_kline.h"
#include "app/charts/chart_text.h"
#include "app/charts/chart_xdr.h"
#include "app/charts/ta_study.h"
#include "app/charts/ta_study_grid.h"
#include "data/xtadata.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kNoTop = -FLT_MAX;
constexpr double kNoBottom = FLT_MAX;
constexpr double kSideShare = 0.05;

XValueRect EmptyRange(bool semiLog) {
    XValueRect r(0, kNoTop, 0, kNoBottom);
    r.semiLog = semiLog;
    return r;
}

bool IsSet(const XValueRect& r) { return r.top != kNoTop && r.bottom != kNoBottom && r.top >= r.bottom; }

void Widen(XValueRect& r, double min, double max) {
    r.top = std::max(r.top, max);
    r.bottom = std::min(r.bottom, min);
}

// Widened by every chart object of the study that has values and by its fixed lines.
void WidenByStudy(XValueRect& r, const XWTAStudy::XWSTUDY& study) {
    for (const auto& object : study.objects) {
        double min = 0, max = 0;
        if (object && object->GetMinMax(&min, &max) && min <= max) Widen(r, min, max);
    }
    if (study.info && !study.info->axisLines.empty()) Widen(r, study.info->axisLines.front(), study.info->axisLines.back());
}

// All-equal values would map every value onto one pixel row and leave no height to divide by:
// the range is opened around the value.
void OpenFlat(XValueRect& r) {
    if (r.top != r.bottom) return;
    const double d = r.top != 0 ? std::fabs(r.top) * kSideShare : 1.0;
    r.top += d;
    r.bottom -= d;
}

void AddSides(XValueRect& r, double share) {
    const double d = (r.top - r.bottom) * share;
    r.top += d;
    r.bottom -= d;
}

}  // namespace

void XWTAStudy::Recalc() {
    RecalcRange();
    Invalidate();
}

void XWTAStudy::RecalcRange() {
    XValueRect range = EmptyRange(m_semiLog);
    XValueRect overlayRanges[kOverlayCount] = {EmptyRange(m_semiLog), EmptyRange(m_semiLog), EmptyRange(m_semiLog)};
    double upper = 0, lower = 0;
    const bool tower = m_kline && m_kline->GetStyle() == XChartKLine::kTower;
    if (m_kline) {
        double min = 0, max = 0;
        if (!m_kline->GetMinMax(&min, &max)) return;
        Widen(range, min, max);
        if (!(range.top > range.bottom)) return;
        const double height = range.top - range.bottom;
        if (m_kline->GetCount() > m_firstIndex && m_kline->GetOpenData()) {
            const double o0 = m_kline->GetOpenData()[m_firstIndex];
            upper = (range.top - o0) / height;
            lower = (o0 - range.bottom) / height;
        }
        for (int k = 0; k < kOverlayCount && !tower; ++k) {
            XChartKLine* overlay = m_overlayKLines[k].get();
            XValueRect& own = overlayRanges[k];
            if (!overlay->GetMinMax(&min, &max) || !(min <= max)) continue;
            Widen(own, min, max);
            const double* open = overlay->GetOpenData();
            if (!open) continue;
            int i = std::max(m_firstIndex, 0);
            while (i < overlay->GetCount() && open[i] == DBL_MAX) ++i;
            // A flat overlay (top equal to bottom) has no shares to compare.
            if (i >= overlay->GetCount() || !(own.top > own.bottom)) continue;
            const double ov = open[i];
            const double ownUpper = (own.top - ov) / (own.top - own.bottom);
            const double ownLower = (ov - own.bottom) / (own.top - own.bottom);
            if (ownUpper > upper) {
                range.top += (ownUpper - upper) * (range.top - range.bottom);
                upper = ownUpper;
            }
            if (ownLower > lower) {
                range.bottom -= (ownLower - lower) * (range.top - range.bottom);
                lower = ownLower;
            }
        }
    } else if (m_main) {
        WidenByStudy(range, *m_main);
        // No valid value in the window: the range stays as it was.
        if (!IsSet(range)) return;
        OpenFlat(range);
    }
    // A pane with neither K-line nor main formula shows no range: the axis loses the range and
    // lines of a formula taken off it, and overlay formulas still get ranges of their own below.
    const bool shown = IsSet(range);
    if (shown && m_main && m_main->info) {
        const double m = (range.top - range.bottom) / 100 * 5;
        switch (m_main->info->axisType) {
        case 0:
        case 1:
            range.bottom -= m;
            range.top += m;
            break;
        case 2: range.top += m; break;
        default: break;
        }
    }
    if (shown) AddSides(range, kSideShare);

    if (m_kline)
        for (XChartObject* object : {static_cast<XChartObject*>(m_kline.get()), static_cast<XChartObject*>(m_tagTexts.get()),
                                     static_cast<XChartObject*>(m_xdr.get()), static_cast<XChartObject*>(m_icons.get()),
                                     static_cast<XChartObject*>(m_texts.get())})
            object->SetValueRect(range);
    for (int k = 0; k < kOverlayCount && m_kline && !tower; ++k) {
        XChartKLine* overlay = m_overlayKLines[k].get();
        if (!overlay->GetOpenData() || !m_data || !m_data->GetOpenBuffer() || !IsSet(overlayRanges[k])) continue;
        AddSides(overlayRanges[k], kSideShare);
        overlay->SetValueRect(overlayRanges[k]);
    }
    m_board->SetValueRect(range);
    m_preview->SetValueRect(range);
    m_axis->SetValueRect(range);
    if (m_main)
        for (const auto& object : m_main->objects)
            if (object) object->SetValueRect(range);
    for (const auto& study : m_overlays) {
        XValueRect own = range;
        if (!m_kline || !study->info || !(study->info->flags & kStudyMainChart)) {
            own = EmptyRange(false);
            WidenByStudy(own, *study);
            if (!IsSet(own)) continue;
            OpenFlat(own);
        }
        for (const auto& object : study->objects)
            if (object) object->SetValueRect(own);
    }
    BuildGridLines();
}

void XWTAStudy::BuildGridLines() {
    const XValueRect& range = *m_axis->GetValueRect();
    XGridLines lines;
    const bool set = IsSet(range) && range.top > range.bottom;
    if (m_main && set) {
        if (m_kline || !m_main->info || m_main->info->axisLines.empty()) {
            m_axis->SetLabelMode(XChartAxis::kPlain);
            double base = 0;
            if (m_kline && m_kline->GetOpenData() && m_firstIndex < m_kline->GetCount())
                base = m_kline->GetOpenData()[m_firstIndex];
            const int height = CRect(m_axis->GetRect()).Height();
            lines = XMakeGridLines(m_axisType, range.top, range.bottom, height, base);
            if (m_axisType == kCoordPercent && !lines.values.empty()) m_axis->SetReference(lines.reference);
            if (lines.labelMode != XChartAxis::kPlain) m_axis->SetLabelMode(lines.labelMode);
        } else {
            lines.values = m_main->info->axisLines;
        }
    }
    XSetGridLines(*m_axis, lines.values, lines.labels, range.top);
}
