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
#include <cfloat>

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
    if (last - first < 1) return gaps;
    const auto digits = static_cast<unsigned char>(std::clamp(m_digits, 0, 255));
    auto valid = [&](int i) { return IsValidValue(m_high[i]) && IsValidValue(m_low[i]); };
    // The highest high and lowest low of the visible bars from each bar on: what the bars after a
    // gap reach. One pass instead of one walk per gap.
    const size_t span = static_cast<size_t>(last - first + 2);
    std::vector<double> reachUp(span, -DBL_MAX), reachDown(span, DBL_MAX);
    for (int k = last; k >= first; --k) {
        const size_t at = static_cast<size_t>(k - first);
        reachUp[at] = std::max(reachUp[at + 1], valid(k) ? m_high[k] : -DBL_MAX);
        reachDown[at] = std::min(reachDown[at + 1], valid(k) ? m_low[k] : DBL_MAX);
    }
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
        // A later bar (from i + 2) that reaches back to the gap's near edge closes it; otherwise
        // the far edge moves to the deepest reach into it.
        const size_t after = static_cast<size_t>(i + 2 - first);
        if (gap.falling) {
            if (reachUp[after] >= gap.a) continue;
            gap.b = std::max(gap.b, reachUp[after]);
        } else {
            if (reachDown[after] <= gap.a) continue;
            gap.b = std::min(gap.b, reachDown[after]);
        }
        gaps.push_back(gap);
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
