#include "app/charts/xw_tick_price.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_price.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_title.h"
#include "app/charts/draw_geometry.h"
#include "app/pages/format/xformat.h"
#include "base/common/xstr.h"

#include <algorithm>

namespace {

constexpr int kBackground = 1;
constexpr int kPastPage = 2;
constexpr int kLines = 22;
constexpr int kText = 9;
constexpr int kVolume = 18;
constexpr int kBar = 20;
constexpr int kOtherSide = 12, kBuySide = 13;
constexpr int kPaneFont = 18, kTitleFont = 20;
constexpr int kNarrowestColumn = 240;
constexpr int kMostColumns = 3;
constexpr int kInset = 4;
constexpr int kMeasurePad = 8;
constexpr int kDotSpacing = 2;

}  // namespace

XWTickPrice::XWTickPrice(CWnd* owner)
    : XWindow(owner), m_labels(std::make_unique<XLabelLayout>()), m_title(std::make_unique<XChartTitle>(m_labels.get())) {
    m_font = XGetFont(kPaneFont);
    m_bkColor = XGetColor(kBackground);
    m_title->SetFont(XGetFont(kTitleFont));
}

XWTickPrice::~XWTickPrice() = default;

void XWTickPrice::SetData(XTickData* data) {
    if (!data) return;
    m_title->Clear();
    const COLORREF text = XGetColor(kText);
    m_title->SetText(0, XStr::ASC2UNC(data->m_symbol.code), text, 0);
    m_title->SetText(1, XStr::ASC2UNC(m_name), text, 0);
    m_title->SetText(2, L"分价表 Up/PageUp:上翻 Down/PageDown:下翻", text, 0);
    m_volumeUnit = data->m_nVolUnit;
    m_reference = static_cast<float>(data->m_dPreClose);
    m_dayVolume = static_cast<float>(data->m_dVolume);
    m_rows.clear();
    m_largest = 0;
    data->GetTickPrice(m_rows, m_largest);
}

void XWTickPrice::Clear() {
    m_rows.clear();
    m_reference = m_dayVolume = m_largest = 0;
    m_pages.page = 0;
    m_title->Clear();
}

void XWTickPrice::ApplyColors() { m_bkColor = XGetColor(kBackground); }

void XWTickPrice::Layout() {
    m_labels->SetBounds(m_rect);
    const CRect& r = m_rect;
    if (m_titleShown) {
        m_title->SetRect(CRect(r.left, r.top, r.right, r.top + kTitleHeight));
        m_pages.list.SetRect(r.left, r.top + kTitleHeight + 1, r.right, r.bottom);
        m_pages.columns = XPagedColumns::Fit(m_pages.list.Width(), kMostColumns, kNarrowestColumn);
        m_pages.rows = m_pages.list.Height() / m_rowHeight - 1;
    } else {
        m_pages.list = r;
        m_pages.columns = 1;
        m_pages.rows = r.Height() / m_rowHeight;
    }
    Invalidate();
}

void XWTickPrice::DrawContent(CDC* dc) {
    m_labels->Clear();
    // The layout is in the owner's coordinates; the buffer starts at the pane's corner.
    const int saved = dc->SaveDC();
    dc->OffsetViewportOrg(-m_rect.left, -m_rect.top);
    if (m_bkColor != kNoColor) dc->FillSolidRect(&m_rect, m_bkColor);
    DrawList(dc);
    dc->RestoreDC(saved);
}

void XWTickPrice::MeasureSplits(CDC* dc, int columnWidth) {
    m_priceWidth = dc->GetTextExtent(CString(L"99999.99")).cx + kMeasurePad;
    m_volumeWidth = dc->GetTextExtent(CString(L"9999.9万")).cx + kMeasurePad;
    m_ratioWidth = dc->GetTextExtent(CString(m_titleShown ? L"100% 100%" : L"100%")).cx + kMeasurePad;
    m_barWidth = std::max(0, columnWidth - m_priceWidth - m_volumeWidth - m_ratioWidth);
}

void XWTickPrice::DrawList(CDC* dc) {
    if (m_pages.columns < 1 || m_pages.rows < 1) return;
    XFontSelector font(dc, m_font);
    dc->SetTextColor(XGetColor(kText));
    dc->SetBkMode(TRANSPARENT);
    const int count = static_cast<int>(m_rows.size());
    int next = m_pages.ClampedFirst(count);
    const CRect& list = m_pages.list;
    if (m_pages.page > 0) dc->FillSolidRect(&list, XGetColor(kPastPage));
    CPen pen(PS_SOLID, 1, XGetColor(kLines));
    XPenSelector keep(dc, &pen);
    if (m_titleShown) {
        for (int y : {list.top, list.top + m_rowHeight}) {
            dc->MoveTo(list.left, y);
            dc->LineTo(list.right, y);
        }
    }
    for (int j = 0; j < m_pages.columns; ++j) {
        const CRect column = m_pages.Column(j);
        MeasureSplits(dc, column.Width());
        int top = column.top;
        if (m_titleShown) {
            DrawHeader(dc, CRect(column.left, top, column.right, top + m_rowHeight));
            top += m_rowHeight;
            if (j + 1 < m_pages.columns) {
                dc->MoveTo(column.right, list.top);
                dc->LineTo(column.right, list.bottom);
            }
        }
        for (int row = 0; row < m_pages.rows && next < count; ++row, ++next)
            DrawRow(dc, CRect(column.left, top + row * m_rowHeight, column.right, top + (row + 1) * m_rowHeight),
                    m_rows[static_cast<size_t>(next)]);
    }
}

void XWTickPrice::DrawHeader(CDC* dc, const CRect& row) {
    const COLORREF text = XGetColor(kText);
    int x = row.left;
    XDrawCellText(dc, XInsetCell(x, row.top, x + m_priceWidth, row.bottom, kInset), L"价格", text, DT_RIGHT);
    x += m_priceWidth;
    XDrawCellText(dc, XInsetCell(x, row.top, x + m_volumeWidth, row.bottom, kInset), m_showAmount ? L"成交额" : L"成交量",
                  text, DT_RIGHT);
    x += m_volumeWidth;
    XDrawCellText(dc, XInsetCell(x, row.top, x + m_barWidth, row.bottom, kInset), L"比例", text, DT_LEFT);
    x += m_barWidth;
    if (!m_showAmount) XDrawCellText(dc, XInsetCell(x, row.top, row.right, row.bottom, kInset), L"竞买率", text, DT_RIGHT);
}

void XWTickPrice::DrawRow(CDC* dc, const CRect& row, const xtick_price_t& level) {
    int x = row.left;
    CXFormat price;
    price.SetFloat(level.price);
    price.SetDecimals(m_priceDigits);
    const unsigned char digits = static_cast<unsigned char>(std::clamp(m_priceDigits, 0, 255));
    XDrawCellText(dc, XInsetCell(x, row.top, x + m_priceWidth, row.bottom, kInset), price.Format(L"--"),
                  XGetCompareColor(&level.price, &m_reference, digits), DT_RIGHT);
    x += m_priceWidth;
    CXFormat volume;
    if (m_showAmount) {
        volume.SetDouble(level.total_volume);
        volume.SetDecimals(2);
        volume.SetUnitSuffix(true);
    } else {
        volume.SetFloat(static_cast<float>(XToLots(level.total_volume, m_volumeUnit)));
        volume.SetDecimals(0);
    }
    XDrawCellText(dc, XInsetCell(x, row.top, x + m_volumeWidth, row.bottom, kInset), volume.Format(L"--"),
                  XGetColor(kVolume), DT_RIGHT);
    x += m_volumeWidth;
    DrawBar(dc, CRect(x + kInset, row.top + kInset, x + m_barWidth - kInset, row.bottom - kInset), level);
    x += m_barWidth;
    if (m_showAmount) return;
    const float share = m_dayVolume > 0 ? level.total_volume * 100 / m_dayVolume : 0;
    const float sellers = level.total_volume > 0 ? level.buy_volume * 100 / level.total_volume : 0;
    CString text;
    if (m_titleShown) text.Format(L"%.0f%% %.0f%%", share, sellers);
    else text.Format(L"%.0f%%", share);
    XDrawCellText(dc, XInsetCell(x, row.top, row.right, row.bottom, kInset), text, XGetColor(kVolume), DT_RIGHT);
}

void XWTickPrice::DrawBar(CDC* dc, CRect cell, const xtick_price_t& level) {
    const COLORREF barColor = XGetColor(kBar);
    CPen pen(PS_SOLID, 0, barColor);
    XPenSelector keep(dc, &pen);
    const int width = cell.Width();
    if (m_largest > 0) {
        auto bar = [&](int from, double share, int color) {
            const int to = std::min<int>(cell.right, from + static_cast<int>(share / m_largest * width));
            if (to <= from) return from;
            CBrush brush(XGetColor(color));
            XBrushSelector fill(dc, &brush);
            dc->Rectangle(from, cell.top, to, cell.bottom);
            return to;
        };
        bar(cell.left, level.total_volume, kBar);
        if (!m_showAmount) {
            const int end = bar(cell.left, level.buy_volume, kOtherSide);
            bar(end, level.sell_volume, kBuySide);
        }
    }
    DrawDottedLine(dc, POINT{cell.left, cell.top}, POINT{cell.right, cell.top}, barColor, kDotSpacing);
    DrawDottedLine(dc, POINT{cell.right, cell.top}, POINT{cell.right, cell.bottom}, barColor, kDotSpacing);
    DrawDottedLine(dc, POINT{cell.right, cell.bottom}, POINT{cell.left, cell.bottom}, barColor, kDotSpacing);
    DrawDottedLine(dc, POINT{cell.left, cell.bottom}, POINT{cell.left, cell.top}, barColor, kDotSpacing);
}

void XWTickPrice::DrawOverlay(CDC* dc) {
    if (m_titleShown) m_title->Draw(dc);
}
