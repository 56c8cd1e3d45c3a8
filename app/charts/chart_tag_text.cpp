#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_text.h"
#include "base/common/xstr.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kTagFont = 1;
constexpr int kTextColor = 9;   // Text
constexpr int kBackground = 1;  // ViewBackground
constexpr int kKinds = 5;
constexpr int kBelow = 1;       // framed below the price
constexpr int kAboveFramed = 2;  // framed above the price
constexpr int kTagGap = 2;      // between two tags of one kind
constexpr int kFrameGap = 4;    // between the price and a framed tag

// The tags of a record that can be drawn: a known kind and a valid price.
template <class Fn>
void ForEachTag(const XBarTags& tags, const XChartObject& owner, Fn&& fn) {
    for (size_t k = 0; k < tags.texts.size(); ++k) {
        if (k >= tags.kinds.size() || k >= tags.prices.size()) return;
        if (tags.kinds[k] < 0 || tags.kinds[k] >= kKinds || !owner.IsValidValue(tags.prices[k])) continue;
        fn(k);
    }
}

}  // namespace

void XChartTagText::Clear() {
    XChartObject::Clear();
    m_bars.clear();
}

bool XChartTagText::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    // An invalid price (a formula's DBL_MAX) would stretch the range of the whole pane.
    ForEachVisible(GetCount(), [&](int i, double) {
        const XBarTags& tags = m_bars[static_cast<size_t>(i)];
        if (tags.texts.empty()) return;
        for (double price : tags.prices) {
            if (!IsValidValue(price)) continue;
            *min = std::min(*min, price);
            *max = std::max(*max, price);
        }
    });
    return true;
}

void XChartTagText::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    dc->IntersectClipRect(&m_rect);
    if (!m_bars.empty() && m_visibleCount != 0 && GetBarWidth() != 0) {
        XFontSelector font(dc, XGetFont(kTagFont));
        CPen pen(PS_SOLID, 0, XGetColor(kTextColor));
        XPenSelector keep(dc, &pen);
        dc->SetTextColor(XGetColor(kTextColor));
        // Tags are drawn on the background colour: the background mode is left as it is.
        dc->SetBkColor(XGetColor(kBackground));
        ForEachVisible(GetCount(), [&](int i, double x) {
            const XBarTags& tags = m_bars[static_cast<size_t>(i)];
            if (!tags.texts.empty()) DrawBar(dc, tags, XPixel(x));
        });
    }
    dc->RestoreDC(saved);
}

void XChartTagText::DrawBar(CDC* dc, const XBarTags& tags, int bx) {
    std::array<int, kKinds> textY{}, cursor{};
    cursor.fill(bx - 1);
    ForEachTag(tags, *this, [&](size_t k) {
        const int kind = tags.kinds[k];
        const CString text = XStr::ASC2UNC(tags.texts[k]);
        const CSize size = dc->GetTextExtent(text);
        const int y = YPixel(tags.prices[k]);
        cursor[kind] += kTagGap;
        textY[kind] = kind == kBelow ? y + kFrameGap : (kind == kAboveFramed ? y - size.cy - kFrameGap : y);
        const COLORREF color = k < tags.colors.size() ? tags.colors[k] : kNoColor;
        const COLORREF old = dc->SetTextColor(color == kNoColor ? XGetColor(kTextColor) : color);
        dc->TextOut(cursor[kind], textY[kind], text);
        dc->SetTextColor(old);
        cursor[kind] += size.cx;
    });
    // The call-outs point at the price with a short slanted edge.
    const int hh = dc->GetTextExtent(CString(L"9")).cy;
    if (cursor[kBelow] >= bx) {
        const int t = textY[kBelow], c = cursor[kBelow];
        const POINT frame[] = {{bx, t - 4}, {bx, t + hh}, {c + 1, t + hh}, {c + 1, t}, {bx + 3, t}, {bx, t - 4}};
        dc->Polyline(frame, 6);
    }
    if (cursor[kAboveFramed] >= bx) {
        const int t = textY[kAboveFramed], c = cursor[kAboveFramed];
        const POINT frame[] = {{bx, t + hh + 4}, {bx, t}, {c + 1, t}, {c + 1, t + hh}, {bx + 3, t + hh}, {bx, t + hh + 4}};
        dc->Polyline(frame, 6);
    }
}
