/*
 * Places numbered pictures at the prices of flagged bars. SetData fills four arrays of equal
 * length, and Draw turns each visible flagged bar with a valid price, a usable number and a
 * loadable picture into an icon box, then paints the boxes clipped to the chart rectangle. HitTest
 * searches the boxes of the last Draw.
 */
#include "app/charts/chart_icon.h"

#include "app/charts/chart_pixels.h"
#include "app/charts/draw_icon.h"
#include "app/charts/study_pictures.h"
#include "platform/image/ximage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {
constexpr unsigned char kAbove = 1;
}  // namespace

XChartIcon::~XChartIcon() = default;

bool XChartIcon::IconNumber(double value, int* number) {
    // The range test must precede the cast, which is undefined for values an int cannot hold. 12.0
    // gives 12 and 12.5 is refused; DBL_MAX is whole but too large.
    if (!std::isfinite(value) || value != std::trunc(value) || value < INT_MIN || value > INT_MAX) return false;
    *number = static_cast<int>(value);
    return true;
}

void XChartIcon::SetData(const double* flags, const double* prices, const double* icons, const unsigned char* placement,
                         int count) {
    // Stops at the first array that fails; the code below then empties all four, so their lengths
    // never differ and Draw can use one index for all.
    if (flags && prices && icons && count > 0 && m_flags.Assign(flags, count) && m_prices.Assign(prices, count) &&
        m_numbers.Assign(icons, count) && m_placement.Resize(count)) {
        if (placement) std::copy(placement, placement + count, m_placement.Data());
        else std::fill(m_placement.Data(), m_placement.Data() + count, 0);
        return;
    }
    m_flags.Resize(0), m_prices.Resize(0), m_numbers.Resize(0), m_placement.Resize(0);
}

void XChartIcon::Clear() {
    XChartObject::Clear();
    m_flags.Resize(0), m_prices.Resize(0), m_numbers.Resize(0), m_placement.Resize(0);
    m_icons.clear();
}

int XChartIcon::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    for (const auto& icon : m_icons)
        if (icon->HitTest(*point) == XDraw::kInside) return kOnShape;
    return kInside;
}

bool XChartIcon::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    // Only flagged bars count, so the price of a bar without an icon does not stretch the scale.
    WidenWhere(m_flags, m_prices, min, max);
    return true;
}

void XChartIcon::Draw(CDC* dc) {
    m_icons.clear();
    if (!dc) return;
    // Paired with RestoreDC below, so the clip does not outlast this chart's painting.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&m_rect);
    ForEachVisible(m_flags.Size(), [&](int i, double x) {
        int number = 0;
        if (m_flags[i] == 0 || !IsValidValue(m_prices[i]) || !IconNumber(m_numbers[i], &number)) return;
        CxImage* picture = XStudyPicture("drawicon_" + std::to_string(number) + ".png");
        if (!picture || !picture->IsValid()) return;
        const int w2 = static_cast<int>(picture->GetWidth()) / 2, h = static_cast<int>(picture->GetHeight());
        const int y = YPixel(m_prices[i]);
        auto icon = std::make_shared<XDrawIcon>();
        icon->picture = picture;
        const bool above = m_placement[i] == kAbove;
        // The price is the edge the icon rests on: at y = 100 a picture 20 high covers 80 to 100
        // above, or 100 to 120 below. Horizontally it is centred on the bar.
        icon->box = RECT{XPixel(x - w2), above ? y - h : y, XPixel(w2 + x), above ? y : y + h};
        m_icons.push_back(icon);
    });
    for (const auto& icon : m_icons) icon->Draw(dc);
    dc->RestoreDC(saved);
}
