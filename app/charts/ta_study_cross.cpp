// The K-line pane's cross-hair: the bar under a point, keyboard placement on the close, the
// cursor value, and what is drawn on the screen DC over the copied back buffer.
#include "app/charts/chart_axis.h"
#include "app/charts/chart_board.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_kline.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/ta_study.h"
#include "app/charts/xw_min_texts.h"
#include "app/shell/xmessage.h"

#include <algorithm>

namespace {

constexpr int kCrossLine = 63;    // CrossLine
constexpr int kLabelText = 64;    // CrossValueText
constexpr int kNoticeColor = 9;   // Text
constexpr int kLabelFont = 12;
constexpr int kNoticeFont = 20;
constexpr int kLabelHeight = 16;

bool IsSecondPeriod(uint16_t type) { return type >= 201 && type <= 204; }

}  // namespace

// The axis holds its rectangle in the pane's own coordinates, while m_mouse and the drawing on the
// screen DC use client ones, so a converted copy is returned.
CRect XWTAStudy::ClientPlot() const {
    CRect plot(*m_axis->GetPlotRect());
    LocalToClient(&plot);
    return plot;
}

void XWTAStudy::ShowTitleValues(int offset) {
    UpdateTitleValues(offset, m_main);
    for (const auto& study : m_overlays) UpdateTitleValues(offset, study);
}

void XWTAStudy::ShowCross(bool show) {
    XWindow::ShowCross(show);
    if (!show && m_crossByKey) {
        // A cross-hair moved by keys leaves no mouse over the plot: its value label goes with it
        // until the mouse comes back.
        m_crossByKey = false;
        m_mouse = POINT{-1, -1};
    }
    // Has to follow the base call: TitleOffset depends on whether the cross-hair is shown, and
    // once it is hidden the titles go back to the slot after the last visible bar.
    ShowTitleValues(TitleOffset());
}

int XWTAStudy::IndexFromPoint(const POINT* point) {
    if (!point) return m_crossIndex;
    POINT local = *point;
    ClientToLocal(&local);
    const RECT* plot = m_axis->GetPlotRect();
    // A point left or right of the plot counts as its edge bar. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow.
    local.x = std::clamp(local.x, plot->left, std::max(plot->left, plot->right));
    const int offset = m_axis->IndexFromX(local.x);
    const int limit = m_kline ? m_kline->GetCount() : m_visibleCount;
    // With a limit of 50 an offset of 50 or more gives 49; with a limit of 0 the result is 0, not
    // -1.
    if (offset >= limit) return std::max(0, limit - 1);
    return std::max(0, offset);
}

void XWTAStudy::SetCrossIndex(int index) {
    if (m_visibleCount < 1 || !m_data) return;
    m_crossIndex = std::clamp(index, 0, m_visibleCount - 1);
    const RECT* plot = m_axis->GetPlotRect();
    const double w = m_axis->GetBarWidth();
    // The middle of the bar: at width 8, index 3 lies 28 pixels from the left edge. The y just
    // below the plot keeps DrawCross from adding a horizontal line when no K-line gives a close.
    POINT p{plot->left + XPixel(m_crossIndex * w + w * 0.5), plot->bottom + 1};
    if (m_kline) {
        m_crossByKey = true;
        p.y = m_kline->GetValueRect()->YToPixelInt(*plot, m_kline->GetValue(m_firstIndex + m_crossIndex), false);
    }
    LocalToClient(&p);
    m_mouse = p;
    ShowTitleValues(m_crossIndex);
}

bool XWTAStudy::GetCursorValue(double* value) {
    if (!value) return false;
    // The pixel of a key-placed cross-hair is rounded, so reading the axis there could give a
    // slightly different price; the K-line's own value is returned instead.
    if (m_crossByKey && m_kline) {
        *value = m_kline->GetValue(m_firstIndex + m_crossIndex);
        return true;
    }
    POINT local = m_mouse;
    ClientToLocal(&local);
    return m_axis->ValueFromPoint(&local, value);
}

void XWTAStudy::DrawCross(CDC* dc) {
    if (!m_crossShown) return;
    const CRect plot = ClientPlot();
    CPen pen(PS_SOLID, 1, XGetColor(kCrossLine));
    XPenSelector keep(dc, &pen);
    // Only x decides about the vertical line, so it also shows while the mouse is above or below
    // this plot; the horizontal line needs the mouse inside.
    if (m_mouse.x < plot.left || m_mouse.x > plot.right) return;
    dc->MoveTo(m_mouse.x, plot.top + 1);
    dc->LineTo(m_mouse.x, plot.bottom - 1);
    if (!plot.PtInRect(m_mouse)) return;
    dc->MoveTo(plot.left + 1, m_mouse.y);
    dc->LineTo(plot.right - 1, m_mouse.y);
}

void XWTAStudy::DrawInfo(CDC* dc) {
    m_board->DrawSelection(dc, POINT{m_rect.left, m_rect.top});
    m_preview->Draw(dc);
    DrawSecondsNotice(dc);
    DrawValueLabel(dc);
    DrawXdrBox(dc);
}

void XWTAStudy::DrawSecondsNotice(CDC* dc) {
    if (!m_kline || !IsSecondPeriod(m_historyType) || !IsStockMarket(m_symbol.market)) return;
    const int saved = dc->SaveDC();
    XFontSelector font(dc, XGetFont(kNoticeFont));
    dc->SetTextColor(XGetColor(kNoticeColor));
    dc->SetBkMode(TRANSPARENT);
    CRect plot = ClientPlot();
    dc->DrawText(L"该品种不支持5秒周期数据，请选择其他周期。", &plot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->RestoreDC(saved);
}

void XWTAStudy::DrawValueLabel(CDC* dc) {
    POINT local = m_mouse;
    ClientToLocal(&local);
    // Tested before the value is asked for, so a key-placed close that falls outside the plot gets
    // no label either.
    if (!CRect(*m_axis->GetPlotRect()).PtInRect(local) || m_axis->GetValueRect()->IsFlat()) return;
    double value = 0;
    if (!GetCursorValue(&value)) return;
    CString text;
    text.Format(L"%.*f", m_axis->GetDigits(), value);
    // The strip right of the plot, with its lower edge at the mouse: y 200 gives a box from 184 to
    // 200.
    const CRect box(ClientPlot().right, m_mouse.y - kLabelHeight, m_rect.right, m_mouse.y);
    XDrawCursorBox(dc, box, text, XGetFont(kLabelFont), XGetColor(kLabelText));
}
