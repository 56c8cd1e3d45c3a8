/*
 * Turns the trades of an XTickData into rows of text cells, in a stock, index or futures form.
 * SetSymbol chooses the form and SetData the trades, so both must be given for the same symbol.
 * The base class does the paging from ItemCount and FitRows and calls back into DrawHeader and
 * DrawItem. DrawList runs before those calls and sets the volume decimals and the index flag that
 * the rows read.
 */
#include "app/charts/xw_tick.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_price.h"
#include "app/charts/xw_min.h"
#include "app/config/config.h"
#include "app/pages/format/xformat.h"
#include "data/xtickdata.h"
#include "dmc/QuoApi.h"

#include <algorithm>

namespace {

constexpr int kText = 9;
constexpr int kVolume = 18, kBigVolume = 19;
constexpr int kRise = 12, kFall = 13;
constexpr int kRowHeight = 16;
constexpr int kNarrowestColumn = 200;
constexpr int kMostColumns = 4;
constexpr int kInset = 4;
constexpr int kPriceDigits = 2;
// Compared after the conversion to lots, the limit itself included: 50000 shares at a unit of 100
// are 500 lots and take the big-volume colour.
constexpr float kBigStockLots = 500, kBigFuturesLots = 200;
constexpr uint16_t kVolumeItem = 213;
constexpr unsigned kSecondsMarket = 16;
constexpr uint8_t kBuy = 2, kSell = 1;

// Codes count from 1, so 1 gives the first label and 9 the last; 0 or anything above 9 leaves the
// cell blank.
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

XWTick::XWTick(CWnd* owner) : XWPagedList(owner, kRowHeight, kMostColumns, kNarrowestColumn, kPriceDigits) {}

void XWTick::SetSymbol(const symbol_info& symbol) {
    m_symbol = symbol;
    const bool futures = XIsSettlementMarket(symbol.market);
    // Only the futures flag changes the row geometry, so going from one stock to another keeps the
    // layout. The flag is set before Layout because FitRows depends on it.
    if (futures == m_futures) return;
    m_futures = futures;
    Layout();
}

// Only the pointer is kept, so the data must outlive its use here, until another SetData or Clear.
// The shown page stays as it was; Clear is what returns to the newest one.
void XWTick::SetData(XTickData* data) {
    m_data = data;
    if (data) SetTitleTexts(*data, L"成交明细 Up/PageUp:上翻 Down/PageDown:下翻");
    else ClearTitle();
}

int XWTick::ItemCount() const { return m_data ? static_cast<int>(m_data->m_ticks.size()) : 0; }

// The futures header takes one row's height off the list. At 330 pixels a stock column holds 330 /
// 16 = 20 rows and a futures column 314 / 16 = 19.
int XWTick::FitRows(int listHeight) const { return (listHeight - (m_futures ? m_rowHeight : 0)) / m_rowHeight; }

void XWTick::Clear() {
    m_data = nullptr;
    ResetPaging();
}

void XWTick::DrawList(CDC* dc) {
    // Without data the base is not called, so its background and title lines are not drawn either.
    if (!m_data) return;
    // When the catalogue lacks the item, the decimals of the previous draw stay in use, 0 at
    // first.
    if (const tagITEMCFG* item = boost::serialization::singleton<CConfig>::get_mutable_instance().GetItemNoConfig().FindItem(kVolumeItem))
        m_volumeDigits = item->D;
    // Looked up once per draw instead of once per row; futures are never asked about.
    m_index = !m_futures && QuoApi::SymbolIsIndex(m_symbol);
    XWPagedList::DrawList(dc);
}

// The index is not checked: it must lie below ItemCount, and m_data must be set, which DrawList
// has ensured.
void XWTick::DrawItem(CDC* dc, const CRect& row, int index) {
    const xtick_t& tick = m_data->m_ticks[static_cast<size_t>(index)];
    if (m_futures) DrawFuturesRow(dc, row, tick);
    else DrawStockRow(dc, row, tick, m_index);
}

void XWTick::DrawPrice(CDC* dc, const CRect& cell, float price) {
    const float reference = static_cast<float>(m_data->m_dPreClose);
    // Clamped before narrowing, as a plain cast would wrap: -1 would become 255 and 300 would
    // become 44.
    const unsigned char digits = static_cast<unsigned char>(std::clamp(m_priceDigits, 0, 255));
    XDrawCellText(dc, cell, Formatted(price, m_priceDigits, false), XGetCompareColor(&price, &reference, digits), DT_RIGHT);
}

// In a row 200 wide the time cell spans 0 to 50 before its inset, the price 50 to 100, the volume
// 100 to 176 and the mark 180 to 200.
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
    // Index rows show item227 without converting it to lots and return early, so they carry no B
    // or S mark.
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

void XWTick::DrawHeader(CDC* dc, const CRect& row) {
    const int w = row.Width(), x = row.left;
    const COLORREF text = XGetColor(kText);
    XDrawCellText(dc, XInsetCell(x, row.top, x + w / 4, row.bottom, kInset), L"时间", text, DT_LEFT);
    XDrawCellText(dc, CRect(x + w / 4, row.top, x + w / 2, row.bottom), L"价格", text, DT_RIGHT);
    const wchar_t* captions[] = {L"现量", L"增仓", L"属性"};
    // The cells use the same w / 6 steps as DrawFuturesRow, and both must change together to keep
    // captions above their values. At a width of 200 each cell is 33 wide and the last ends at
    // 199.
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
    // A trade with neither side falls back to the volume's colour, so one of 250 lots has all
    // three right-hand cells in the big-volume colour.
    const COLORREF side = tick.direction == kBuy ? XGetColor(kRise) : (tick.direction == kSell ? XGetColor(kFall) : volumeColor);
    XDrawCellText(dc, cell(1), Formatted(XToLots(tick.item336, m_data->m_nVolUnit), 0, false), side, DT_RIGHT);
    XDrawCellText(dc, cell(2), Nature(tick.item337), side, DT_RIGHT);
}
