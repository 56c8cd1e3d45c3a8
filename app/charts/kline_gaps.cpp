// Unfilled price gaps of the K-line object: found from the last visible bar backwards at display
// precision, narrowed to the part no later visible bar reached into, and drawn as labelled bands.
#include "app/charts/chart_kline.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_price.h"
#include "app/charts/chart_selectors.h"
#include "app/config/config.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

constexpr int kGapColor = 37;    // KlineGap
constexpr int kLabelColor = 9;   // Text
constexpr int kThinBand = 2;     // a band lower than this is a line

int AllowedGaps() {
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().ShowGap;
}

}  // namespace

std::vector<XPriceGap> XChartKLine::FindGaps() const {
    std::vector<XPriceGap> gaps;
    const int allowed = AllowedGaps();
    if (allowed <= 0 || !HasBars()) return gaps;
    const int first = std::max(0, m_firstIndex);
    const int last = VisibleEnd(m_high.Size()) - 1;
    const auto digits = static_cast<unsigned char>(std::clamp(m_digits, 0, 255));
    auto valid = [&](int i) { return IsValidValue(m_high[i]) && IsValidValue(m_low[i]); };
    for (int i = last - 1; i >= first && static_cast<int>(gaps.size()) < allowed; --i) {
        if (!valid(i) || !valid(i + 1)) continue;
        XPriceGap gap{i, 0, 0, false};
        if (XComparePrice(static_cast<float>(m_low[i]), static_cast<float>(m_high[i + 1]), digits) > 0) {
            gap = {i, m_low[i], m_high[i + 1], true};
        } else if (XComparePrice(static_cast<float>(m_high[i]), static_cast<float>(m_low[i + 1]), digits) < 0) {
            gap = {i, m_high[i], m_low[i + 1], false};
        } else {
            continue;
        }
        // Later bars that reach back to the gap's near edge close it; the others narrow it to
        // what they left unfilled.
        bool closed = false;
        for (int k = i + 2; k <= last && !closed; ++k) {
            if (!valid(k)) continue;
            if (gap.falling) {
                if (m_high[k] >= gap.a) closed = true;
                else gap.b = std::max(gap.b, m_high[k]);
            } else {
                if (m_low[k] <= gap.a) closed = true;
                else gap.b = std::min(gap.b, m_low[k]);
            }
        }
        if (!closed) gaps.push_back(gap);
    }
    return gaps;
}

void XChartKLine::DrawGaps(CDC* dc) {
    const std::vector<XPriceGap> gaps = FindGaps();
    if (gaps.empty()) return;
    const double bar = GetBarWidth();
    const double origin = DrawRect().left + GetHalfBar();
    const int last = VisibleEnd(m_high.Size()) - 1;
    const int right = XPixel((last - m_firstIndex + 0.5) * bar + origin);
    const COLORREF color = XGetColor(kGapColor);
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    XPenSelector keepPen(dc, &pen);
    XBrushSelector keepBrush(dc, &brush);
    XFontSelector keepFont(dc, LabelFont());
    dc->SetTextColor(XGetColor(kLabelColor));
    dc->SetBkMode(TRANSPARENT);
    for (const XPriceGap& gap : gaps) {
        const int left = XPixel((gap.index - m_firstIndex) * bar + origin);
        const int top = YPixel(std::max(gap.a, gap.b)), bottom = YPixel(std::min(gap.a, gap.b));
        if (bottom - top < kThinBand) {
            dc->MoveTo(left, top);
            dc->LineTo(right, top);
        } else {
            dc->Rectangle(left, top, right, bottom);
        }
        CString text;
        text.Format(L"%.*f - %.*f", m_digits, gap.a, m_digits, gap.b);
        const CSize size = dc->GetTextExtent(text);
        const int x = left + XPixel(bar / 2);
        // Above a falling gap, below a rising one.
        CRect label(x, gap.falling ? top - size.cy : bottom, x + size.cx, gap.falling ? top : bottom + size.cy);
        dc->DrawText(text, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}
