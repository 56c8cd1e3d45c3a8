// The intraday price pane's two title rows: the legend (or the quote) over the price area and,
// for settlement markets, the volume and open-interest captions over the volume area.
#include "app/charts/xw_min.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_title.h"
#include "app/pages/format/xformat.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "data/xmincontext.h"

namespace {

constexpr int kText = 9;
constexpr int kAverageLine = 25;
constexpr int kVolumeText = 18;
constexpr int kOverlayLine = 58;
constexpr int kRise = 12, kFall = 13, kFlat = 14;
constexpr COLORREF kActiveName = RGB(128, 128, 128);
constexpr int kPinItem = 2000;

CString Number(double v, int decimals, bool percent) {
    CXFormat f;
    f.SetDouble(v);
    f.SetDecimals(decimals);
    f.SetPercent(percent);
    return f.Format(L"--");
}

}  // namespace

// Rebuilds the titles for the current mode. kNoTitle succeeds without touching anything; missing
// data fails, but only after the first row has been cleared, so no old quote stays up. Item ids
// are kept in separate ranges: 1 for the name, 2 upwards for the legend, 1001 upwards for the
// quote and 2000 for the pin.
bool XWMin::BuildTitle() {
    if (m_titleMode == kNoTitle) return true;
    m_title1->Clear();
    if (!m_data) return false;
    if (m_pinShown)
        m_title1->SetImage(kPinItem, XStr::ASC2UNC(XPath::CombinePath(XPath::GetResPath(), "thumbtack.png")), 0);
    m_title1->SetText(1, m_data->m_csName, XGetColor(kText), 0);
    if (IsActive()) m_title1->SetItemBkColor(1, kActiveName);
    if (m_titleMode == kLegend) BuildLegend();
    if (m_titleMode == kNameAndQuote || m_titleMode == kNamePriceRatio) BuildQuote();
    if (m_titleMode != kNameOnly && IsSettlement()) {
        m_title2->SetText(1, L"成交量", XGetColor(kVolumeText), 0);
        m_title2->SetText(2, L"持仓量", XGetColor(kText), 0);
    }
    return true;
}

// Items 2 to 4 are fixed, with 3 and 4 differing between an index and other instruments; overlays
// follow from 5.
void XWMin::BuildLegend() {
    CString days;
    if (m_days == 1) days = L"分时";
    else days.Format(L"近%d日分时", m_days);
    m_title1->SetText(2, days, XGetColor(kText), 0);
    if (IsIndex()) {
        m_title1->SetText(3, L"成交额", XGetColor(kVolumeText), 0);
        m_title1->SetText(4, L"涨跌率", XGetColor(kText), 0);
    } else {
        m_title1->SetText(3, L"均线", XGetColor(kAverageLine), 0);
        m_title1->SetText(4, L"成交量", XGetColor(kVolumeText), 0);
    }
    // The last id used above. Each overlay adds two items, its name and then its price, so the
    // first takes 5 and 6.
    int id = 4;
    for (int k = 0; k < m_overlayCount; ++k) {
        const XMinContext* overlay = m_overlayData[static_cast<size_t>(k)];
        if (!overlay) continue;
        // The colour follows the overlay's position, not the ids. If overlay 0 is missing, overlay
        // 1 still gets colour 59 but takes ids 5 and 6.
        const COLORREF color = XGetColor(kOverlayLine + k);
        m_title1->SetText(++id, overlay->m_csName, color, 0);
        m_title1->SetText(++id, Number(overlay->m_fPrice, overlay->m_nPriceDigit, false), color, 0);
    }
}

// Reads m_data unchecked, relying on BuildTitle having tested it. Price, ratio and change share
// one colour, chosen by comparing the price with the previous close rather than by their own
// signs.
void XWMin::BuildQuote() {
    const double price = m_data->m_fPrice, pc = PreClose();
    const int colour = price > pc ? kRise : (price < pc ? kFall : kFlat);
    const wchar_t* prefix = price > pc ? L"▲" : (price < pc ? L"▼" : L"");
    const COLORREF color = XGetColor(colour);
    m_title1->SetText(1001, Number(price, m_digits, false), color, 0);
    m_title1->SetText(1002, Number(m_data->m_fChangeRatio, 2, true), color, 0);
    // The kNamePriceRatio mode ends here, with just price and ratio.
    if (m_titleMode != kNameAndQuote) return;
    CString change(prefix);
    change += Number(m_data->m_fChange, m_digits, false);
    m_title1->SetText(1003, change, color, 0);
    m_title1->SetText(1004, L"现量", XGetColor(kText), 0);
    // Shown in lots; a unit that is not positive leaves the volume as the quote gives it.
    const double volume = m_data->m_nVolUnit > 0 ? m_data->m_dItem213 / m_data->m_nVolUnit : m_data->m_dItem213;
    m_title1->SetText(1005, Number(volume, 0, false), XGetColor(kVolumeText), 0);
    m_title1->SetText(1006, L"换手", XGetColor(kText), 0);
    m_title1->SetText(1007, Number(m_data->m_dTurnover, 2, true), XGetColor(kText), 0);
}
