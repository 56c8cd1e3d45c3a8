/*
 * Paints, at each visible bar whose condition is not zero, the text that the bar's index picks
 * from a list. SetData fills the four series to one length or empties them together, so Draw can
 * read them all with one bar number. Draw measures each text, builds the rectangle it wants and
 * lets PlaceLabel settle the final one. GetMinMax counts the prices alone, not the height of the
 * texts.
 */
#include "app/charts/chart_text.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/formula_values.h"
#include "app/charts/series_assign.h"
#include "base/common/xstr.h"

#include <algorithm>

namespace {

constexpr int kTextFont = 1;
constexpr int kTextColor = 9;  // Text
constexpr int kLabelPadding = 2;
constexpr int kLabelGap = 6;

}  // namespace

XChartText::XChartText(XLabelLayout* layout) : XChartObject(layout), m_color(XGetColor(kTextColor)) {}

void XChartText::SetData(const std::vector<std::string>& texts, const double* conditions, const double* prices,
                         const double* indexes, const double* placements, int count) {
    const bool copied =
        XAssignAll(count, XFrom(m_conditions, conditions), XFrom(m_prices, prices), XFrom(m_indexes, indexes));
    // Placements are sized apart from the other three because a null pointer is allowed for them.
    // If either step fails all four go to length 0, so no series is left shorter than the rest.
    if (!copied || !m_placements.Resize(count)) {
        m_conditions.Resize(0), m_prices.Resize(0), m_indexes.Resize(0), m_placements.Resize(0);
        return;
    }
    if (placements) std::copy(placements, placements + count, m_placements.Data());
    else std::fill(m_placements.Data(), m_placements.Data() + count, 0.0);
    m_texts = texts;
}

void XChartText::Clear() {
    XChartObject::Clear();
    m_conditions.Resize(0), m_prices.Resize(0), m_indexes.Resize(0), m_placements.Resize(0);
    m_texts.clear();
}

bool XChartText::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    WidenWhere(m_conditions, m_prices, min, max);
    return true;
}

void XChartText::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    dc->IntersectClipRect(&m_rect);
    if (!m_conditions.Empty() && !m_prices.Empty() && !m_indexes.Empty() && m_visibleCount != 0 &&
        GetBarWidth() != 0) {
        // The selector's scope ends before RestoreDC, so the font is out of the context by the
        // time the saved state returns.
        XFontSelector font(dc, XGetFont(kTextFont));
        dc->SetTextColor(m_color);
        dc->SetBkMode(TRANSPARENT);
        const int count = static_cast<int>(m_texts.size());
        ForEachVisible(m_indexes.Size(), [&](int i, double x) {
            // A text index that is no number (a formula's DBL_MAX) names no text.
            int k = -1;
            // The conversion must come before the range tests because it is what fills k. With 3
            // texts, indexes 0 to 2 draw and 3 draws nothing.
            if (m_conditions[i] == 0 || !XFormulaToInt(m_indexes[i], &k) || k < 0 || k >= count) return;
            const int y = YPixel(m_prices[i]);
            const CString text = XStr::ASC2UNC(m_texts[static_cast<size_t>(k)]);
            const CSize size = dc->GetTextExtent(text);
            CRect wanted(XPixel(x), y, XPixel(x) + size.cx + kLabelPadding, y + size.cy + kLabelGap);
            // For a price at y 100 and a text 12 high, the default box runs from 100 to 118 and
            // the one above from 82 to 100.
            if (XFormulaIntOr(m_placements[i], 0) == kAbove) wanted.SetRect(wanted.left, y - size.cy - kLabelGap, wanted.right, y);
            RECT placed;
            PlaceLabel(&placed, wanted.left, wanted, XLabelLayout::kRight);
            dc->DrawText(text, &placed, DT_VCENTER);
        });
    }
    dc->RestoreDC(saved);
}
