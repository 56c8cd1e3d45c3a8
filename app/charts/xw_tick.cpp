#include "app/charts/xw_tick.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_price.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_title.h"
#include "app/charts/xw_min.h"
#include "app/config/config.h"
#include "app/pages/format/xformat.h"
#include "base/common/xstr.h"
#include "data/xtickdata.h"
#include "dmc/QuoApi.h"

#include <algorithm>

namespace {

constexpr int kBackground = 1;
constexpr int kPastPage = 2;
constexpr int kLines = 22;
constexpr int kText = 9;
constexpr int kVolume = 18, kBigVolume = 19;
constexpr int kRise = 12, kFall = 13;
constexpr int kPaneFont = 18, kTitleFont = 20;
constexpr int kNarrowestColumn = 200;
constexpr int kMostColumns = 4;
constexpr int kInset = 4;
constexpr float kBigStockLots = 500, kBigFuturesLots = 200;
constexpr uint16_t kVolumeItem = 213;
constexpr unsigned kSecondsMarket = 16;
constexpr uint8_t kBuy = 2, kSell = 1;

const wchar_t* Nature(uint8_t nature) {
    static const wchar_t* const labels[] = {L"空换", L"多换", L"换手", L"双开", L"双平", L"空开", L"多开", L"多平", L"空平"};
    return nature >= 1 && nature <= 9 ? labels[nature - 1] : L"";
}

CString Formatted(double v, int decimals, bool units) {
    CXFormat f;
    f.SetDouble(v);
    f.SetDecimals(decimals);
    f.SetUnitSuffix(units);
    return f.Format(L"--");
}

}  // namespace

XWTick::XWTick(CWnd* owner)
    : XWindow(owner), m_labels(std::make_unique<XLabelLayout>()), m_title(std::make_unique<XChartTitle>(m_labels.get())) {
    m_bkColor = XGetColor(kBackground);
    m_font = XGetFont(kPaneFont);
    m_title->SetFont(XGetFont(kTitleFont));
}

XWTick::~XWTick() = default;

void XWTick::SetSymbol(const symbol_info& symbol) {
    m_symbol = symbol;
    const bool futures = XIsSettlementMarket(symbol.market);
    if (futures == m_futures) return;
    m_futures = futures;
    Layout();
}

void XWTick::SetData(XTickData* data) {
    m_data = data;
    m_title->Clear();
    if (!data) return;
    const COLORREF text = XGetColor(kText);
    m_title->SetText(0, XStr::ASC2UNC(data->m_symbol.code), text, 0);
    m_title->SetText(1, XStr::ASC2UNC(m_name), text, 0);
    m_title->SetText(2, L"成交明细 Up/PageUp:上翻 Down/PageDown:下翻", text, 0);
}

int XWTick::TickCount() const { return m_data ? static_cast<int>(m_data->m_ticks.size()) : 0; }

int XWTick::GetPageCount() const { return m_data ? m_pages.PageCount(TickCount()) : 0; }

bool XWTick::SetTopIndex(int page) { return m_pages.SetPage(page, TickCount()); }

void XWTick::Clear() {
    m_data = nullptr;
    m_pages.page = 0;
    m_title->Clear();
}

void XWTick::ApplyColors() { m_bkColor = XGetColor(kBackground); }

void XWTick::Layout() {
    m_labels->SetBounds(m_rect);
    const CRect& r = m_rect;
    if (m_titleShown) {
        m_title->SetRect(CRect(r.left, r.top, r.right, r.top + kTitleHeight));
        m_pages.list.SetRect(r.left, r.top + kTitleHeight + 1, r.right, r.bottom);
        m_pages.columns = XPagedColumns::Fit(m_pages.list.Width(), kMostColumns, kNarrowestColumn);
    } else {
        m_pages.list = r;
        m_pages.columns = 1;
    }
    m_pages.rows = (m_pages.list.Height() - (m_futures ? m_rowHeight : 0)) / m_rowHeight;
    Invalidate();
}

void XWTick::DrawContent(CDC* dc) {
    m_labels->Clear();
    // The layout is in the owner's coordinates; the buffer starts at the pane's corner.
    const int saved = dc->SaveDC();
    dc->OffsetViewportOrg(-m_rect.left, -m_rect.top);
    if (m_bkColor != kNoColor) dc->FillSolidRect(&m_rect, m_bkColor);
    DrawList(dc);
    dc->RestoreDC(saved);
}

void XWTick::DrawList(CDC* dc) {
    if (!m_data || m_pages.columns < 1 || m_pages.rows < 1) return;
    if (const tagITEMCFG* item = boost::serialization::singleton<CConfig>::get_mutable_instance().GetItemNoConfig().FindItem(kVolumeItem))
        m_volumeDigits = item->D;
    XFontSelector font(dc, m_font);
    dc->SetTextColor(XGetColor(kText));
    dc->SetBkMode(TRANSPARENT);
    const int count = TickCount();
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
    const bool index = !m_futures && QuoApi::SymbolIsIndex(m_symbol);
    for (int j = 0; j < m_pages.columns; ++j) {
        const CRect column = m_pages.Column(j);
        int top = column.top;
        if (m_futures) {
            DrawFuturesHeader(dc, CRect(column.left, top, column.right, top + m_rowHeight));
            top += m_rowHeight;
            if (j + 1 < m_pages.columns) {
                dc->MoveTo(column.right, list.top);
                dc->LineTo(column.right, list.bottom);
            }
        }
        for (int row = 0; row < m_pages.rows && next < count; ++row, ++next) {
            const CRect cell(column.left, top + row * m_rowHeight, column.right, top + (row + 1) * m_rowHeight);
            const xtick_t& tick = m_data->m_ticks[static_cast<size_t>(next)];
            if (m_futures) DrawFuturesRow(dc, cell, tick);
            else DrawStockRow(dc, cell, tick, index);
        }
    }
}

void XWTick::DrawPrice(CDC* dc, const CRect& cell, float price) {
    const float reference = static_cast<float>(m_data->m_dPreClose);
    const unsigned char digits = static_cast<unsigned char>(std::clamp(m_priceDigits, 0, 255));
    XDrawCellText(dc, cell, Formatted(price, m_priceDigits, false), XGetCompareColor(&price, &reference, digits), DT_RIGHT);
}

void XWTick::DrawStockRow(CDC* dc, const CRect& row, const xtick_t& tick, bool index) {
    const int w = row.Width(), x = row.left;
    CString time;
    if (m_symbol.market == kSecondsMarket)
        time.Format(L"%02d:%02d:%02d", tick.time.get_hour(), tick.time.get_minute(), tick.time.get_second());
    else
        time.Format(L"%02d:%02d", tick.time.get_hour(), tick.time.get_minute());
    XDrawCellText(dc, XInsetCell(x, row.top, x + w / 4, row.bottom, kInset), time, XGetColor(kText), DT_LEFT);
    DrawPrice(dc, CRect(x + w / 4, row.top, x + w / 2, row.bottom), tick.price);
    const CRect volume(x + w / 2, row.top, row.right - 24, row.bottom);
    if (index) {
        XDrawCellText(dc, volume, Formatted(tick.item227, 0, true), XGetColor(kVolume), DT_RIGHT);
        return;
    }
    const float lots = static_cast<float>(XToLots(tick.volume, m_data->m_nVolUnit));
    CXFormat f;
    f.SetFloat(lots);
    f.SetDecimals(m_volumeDigits);
    XDrawCellText(dc, volume, f.Format(L"--"), XGetColor(lots >= kBigStockLots ? kBigVolume : kVolume), DT_RIGHT);
    const CRect mark(row.right - 20, row.top, row.right, row.bottom);
    if (tick.direction == kBuy) XDrawCellText(dc, mark, L"B", XGetColor(kRise), DT_LEFT);
    else if (tick.direction == kSell) XDrawCellText(dc, mark, L"S", XGetColor(kFall), DT_LEFT);
}

void XWTick::DrawFuturesHeader(CDC* dc, const CRect& row) {
    const int w = row.Width(), x = row.left;
    const COLORREF text = XGetColor(kText);
    XDrawCellText(dc, XInsetCell(x, row.top, x + w / 4, row.bottom, kInset), L"时间", text, DT_LEFT);
    XDrawCellText(dc, CRect(x + w / 4, row.top, x + w / 2, row.bottom), L"价格", text, DT_RIGHT);
    const wchar_t* captions[] = {L"现量", L"增仓", L"属性"};
    for (int k = 0; k < 3; ++k)
        XDrawCellText(dc, CRect(x + w / 2 + k * (w / 6), row.top, x + w / 2 + (k + 1) * (w / 6), row.bottom), captions[k], text, DT_RIGHT);
}

void XWTick::DrawFuturesRow(CDC* dc, const CRect& row, const xtick_t& tick) {
    const int w = row.Width(), x = row.left;
    CString time;
    time.Format(L"%02d:%02d:%02d", tick.time.get_hour(), tick.time.get_minute(), tick.time.get_second());
    XDrawCellText(dc, XInsetCell(x, row.top, x + w / 4, row.bottom, kInset), time, XGetColor(kText), DT_LEFT);
    DrawPrice(dc, CRect(x + w / 4, row.top, x + w / 2, row.bottom), tick.price);
    auto cell = [&](int k) { return CRect(x + w / 2 + k * (w / 6), row.top, x + w / 2 + (k + 1) * (w / 6), row.bottom); };
    const double lots = XToLots(tick.volume, m_data->m_nVolUnit);
    const COLORREF volumeColor = XGetColor(lots >= kBigFuturesLots ? kBigVolume : kVolume);
    XDrawCellText(dc, cell(0), Formatted(lots, 0, false), volumeColor, DT_RIGHT);
    const COLORREF side = tick.direction == kBuy ? XGetColor(kRise) : (tick.direction == kSell ? XGetColor(kFall) : volumeColor);
    XDrawCellText(dc, cell(1), Formatted(XToLots(tick.item336, m_data->m_nVolUnit), 0, false), side, DT_RIGHT);
    XDrawCellText(dc, cell(2), Nature(tick.item337), side, DT_RIGHT);
}

void XWTick::DrawOverlay(CDC* dc) {
    if (m_titleShown) m_title->Draw(dc);
}
