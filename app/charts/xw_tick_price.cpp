/*
 * Draws a table with one row per price level, from rows that XTickData fills in. SetData rebuilds
 * the rows and MergeData extends them; the base list reaches the drawing code through the
 * overrides. MeasureSplits, called from BeginColumn, has to run before a column's cells are drawn,
 * because DrawHeader and DrawRow both place them by the widths it stores. DrawBar scales by
 * m_largest, so that value must belong to the rows now held.
 */
#include "app/charts/xw_tick_price.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_price.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"
#include "app/pages/format/xformat.h"

#include <algorithm>

namespace {

// The five colour constants are XGetColor indexes, not sizes; kVolume and kRowHeight are both 18
// but unrelated.
constexpr int kText = 9;
constexpr int kVolume = 18;
constexpr int kBar = 20;
constexpr int kOtherSide = 12, kBuySide = 13;
constexpr int kRowHeight = 18;
constexpr int kNarrowestColumn = 240;
constexpr int kMostColumns = 3;
constexpr int kInset = 4;
constexpr int kPriceDigits = 0;
constexpr int kMeasurePad = 8;
constexpr int kDotSpacing = 2;

}  // namespace

XWTickPrice::XWTickPrice(CWnd* owner) : XWPagedList(owner, kRowHeight, kMostColumns, kNarrowestColumn, kPriceDigits) {}

void XWTickPrice::SetData(XTickData* data) {
    if (!data) return;
    SetTitleTexts(*data, L"分价表 Up/PageUp:上翻 Down/PageDown:下翻");
    m_volumeUnit = data->m_nVolUnit;
    m_reference = static_cast<float>(data->m_dPreClose);
    m_dayVolume = static_cast<float>(data->m_dVolume);
    // GetTickPrice starts from no rows and a zero maximum, so nothing of the earlier data carries
    // over into the bar scale.
    m_rows.clear();
    m_largest = 0;
    data->GetTickPrice(m_rows, m_largest);
}

// Adds to the held rows and maximum instead of clearing them; the title texts and the volume unit
// stay as SetData left them.
void XWTickPrice::MergeData(XTickData* data, size_t first) {
    if (!data) return;
    m_reference = static_cast<float>(data->m_dPreClose);
    m_dayVolume = static_cast<float>(data->m_dVolume);
    data->MergeTickPrice(m_rows, m_largest, first);
}

void XWTickPrice::Clear() {
    m_rows.clear();
    m_reference = m_dayVolume = m_largest = 0;
    ResetPaging();
}

// Under a title the header row takes one row's height off the list.
int XWTickPrice::FitRows(int listHeight) const { return listHeight / m_rowHeight - (m_titleShown ? 1 : 0); }

// The text columns are as wide as a sample text in the font now selected in dc, plus padding; the
// bar gets the rest, never below 0. Splits of 60, 70 and 40 in a 240 pixel column leave it 70.
void XWTickPrice::MeasureSplits(CDC* dc, int columnWidth) {
    m_priceWidth = dc->GetTextExtent(CString(L"99999.99")).cx + kMeasurePad;
    m_volumeWidth = dc->GetTextExtent(CString(L"9999.9万")).cx + kMeasurePad;
    m_ratioWidth = dc->GetTextExtent(CString(m_titleShown ? L"100% 100%" : L"100%")).cx + kMeasurePad;
    m_barWidth = std::max(0, columnWidth - m_priceWidth - m_volumeWidth - m_ratioWidth);
}

void XWTickPrice::DrawItem(CDC* dc, const CRect& row, int index) { DrawRow(dc, row, m_rows[static_cast<size_t>(index)]); }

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
    // The colour comparison gets the digits as one byte, so they are clamped first: an unclamped
    // 300 would wrap to 44.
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
    // Zero totals give 0 % instead of a division by zero. A level of 30000 in a day of 1000000,
    // with buy_volume 12000, prints "3% 40%" under a title and "3%" without one.
    const float share = m_dayVolume > 0 ? level.total_volume * 100 / m_dayVolume : 0;
    const float sellers = level.total_volume > 0 ? level.buy_volume * 100 / level.total_volume : 0;
    CString text;
    if (m_titleShown) text.Format(L"%.0f%% %.0f%%", share, sellers);
    else text.Format(L"%.0f%%", share);
    XDrawCellText(dc, XInsetCell(x, row.top, row.right, row.bottom, kInset), text, XGetColor(kVolume), DT_RIGHT);
}

// The whole bar goes down first in kBar, then the two parts over it, the second starting where the
// first ended. With width 192 and m_largest 5000, a total of 2500 fills 96 pixels and parts of
// 1500 and 1000 fill 57 and 38; the pixel lost to truncation keeps the kBar colour.
void XWTickPrice::DrawBar(CDC* dc, CRect cell, const xtick_price_t& level) {
    const COLORREF barColor = XGetColor(kBar);
    CPen pen(PS_SOLID, 0, barColor);
    XPenSelector keep(dc, &pen);
    const int width = cell.Width();
    if (m_largest > 0) {
        auto bar = [&](int from, double share, int color) {
            const int to = std::min<int>(cell.right, from + static_cast<int>(share / m_largest * width));
            // A part under one pixel, or a cell whose insets exceed its width, draws nothing and
            // hands back its start.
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
