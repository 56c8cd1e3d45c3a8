// The value labels of the axis: decimals dropped, then the values scaled by powers of ten (shown
// as a multiplier tag) until the widest label fits the right margin; texts by label mode.
#include "app/charts/chart_axis.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_selectors.h"

#include <cmath>

namespace {

constexpr int kRiseColor = 12;  // ValueUp
constexpr int kFallColor = 13;  // ValueDown
constexpr int kFlatColor = 14;  // ValueEqual
// A line at y 100 gets a label box from 90 to 110, with the text centred in it.
constexpr int kLabelHalfHeight = 10;
constexpr int kLabelInset = 4;
constexpr int kPercentLineDrop = 11;  // the percentage line of mode 3, below the value
// Equals kLabelInset on both sides, so a text that passes the fit also fits the box DrawLabels
// gives it on the right. Change the two together.
constexpr int kFitSlack = 8;
constexpr int kMaxScaleSteps = 4;

CString Fixed(int digits, double v) {
    CString s;
    s.Format(L"%.*f", digits, v);
    return s;
}

CString Percent(const wchar_t* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}

}  // namespace

// Draws one label per value line on each side the style asks for and records every text with its
// box in m_drawnLabels. The record is cleared first, so a flat value area leaves it empty.
void XChartAxis::DrawLabels(CDC* dc) {
    m_drawnLabels.clear();
    if (m_valueRect.IsFlat()) return;
    XFontSelector font(dc, m_font);
    dc->SetBkMode(TRANSPARENT);
    double scale = 1;
    int digits = m_digits;
    // Must follow the font selector, since the text is measured in the font selected into the DC.
    // The fit looks at the right margin, but its digits and scale apply to the left labels too.
    // The rise/fall mode skips it and keeps scale 1.
    if (m_labelMode != kRiseFall && !m_valueLines.empty()) scale = FitLabels(dc, &ValueLine::label, &digits);
    const COLORREF rightColor = m_rightTextColor == kNoColor ? m_textColor : m_rightTextColor;
    const bool left = (m_style & kLabelsLeft) != 0, right = (m_style & kLabelsRight) != 0;
    const UINT format = m_textFormat | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // The box is passed by value, so moving it down for the second text does not affect the
    // caller.
    auto draw = [&](const CString& text, CRect r, COLORREF color, const CString* second) {
        dc->SetTextColor(color);
        dc->DrawText(text, &r, format);
        m_drawnLabels.push_back({text, r});
        if (!second) return;
        r.OffsetRect(0, kPercentLineDrop);
        dc->DrawText(*second, &r, format);
        m_drawnLabels.push_back({*second, r});
    };
    for (const ValueLine& line : m_valueLines) {
        const int y = YPixel(line.value);
        // Lines closer than kTopSkip to the top of the plot get no label.
        if (y < m_plot.top + kTopSkip) continue;
        COLORREF color = m_textColor;
        if (m_labelMode == kRiseFall && m_reference != 0)
            color = XGetColor(line.value > m_reference ? kRiseColor : (line.value < m_reference ? kFallColor : kFlatColor));
        // Already in percent: a reference of 50 and a value of 55 give 10. A zero reference gives
        // 0 instead of a division by zero.
        const double change = m_reference != 0 ? (line.value - m_reference) * 100 / m_reference : 0;
        // Here the label is a fraction, unlike change: 0.123 is shown as 12.3%.
        const CString percentLine = Percent(L"%.1f%%", line.label * 100);
        const CString* second = m_labelMode == kValueAndPercent ? &percentLine : nullptr;
        if (left) {
            const CRect r(m_rect.left + kLabelInset, y - kLabelHalfHeight, m_plot.left - kLabelInset, y + kLabelHalfHeight);
            draw(m_labelMode == kPercent ? Percent(L"%.0f%%", change) : Fixed(digits, line.value / scale), r, color, second);
        }
        if (right) {
            const CRect r(m_plot.right + kLabelInset, y - kLabelHalfHeight, m_rect.right - kLabelInset, y + kLabelHalfHeight);
            switch (m_labelMode) {
                case kRiseFall:
                    // With labels on both sides the left one shows the value and the right one the
                    // change; alone, the right side shows the line's own label.
                    if (left) {
                        const double size = std::fabs(change);
                        // Fewer decimals for larger changes keep the text short: 12.34%, 123.4%,
                        // 1234%. This mode has no fitting to do it.
                        const int decimals = size >= 1000 ? 0 : (size >= 100 ? 1 : 2);
                        CString s;
                        s.Format(L"%.*f%%", decimals, change);
                        draw(s, r, color, nullptr);
                    } else {
                        draw(Fixed(digits, line.label / scale), r, color, nullptr);
                    }
                    break;
                case kPercent: draw(Percent(L"%.0f%%", change), r, color, nullptr); break;
                case kValueAndPercent: draw(Fixed(digits, line.value / scale), r, rightColor, second); break;
                default: draw(Fixed(digits, line.label / scale), r, rightColor, nullptr); break;
            }
        }
    }
    DrawScaleTag(dc, scale);
}

// Measures the member chosen by sample and lowers the caller's digits in place. Decimals go first,
// then powers of ten: 123456.78 shrinks to 123457 and, at scale 10, to 12346. After four steps
// 10000 is returned even if a label is still too wide.
double XChartAxis::FitLabels(CDC* dc, double ValueLine::*sample, int* digits) const {
    double scale = 1;
    const int area = m_rect.right - m_plot.right;
    // Every line's label, not the top one's alone: a line below 0 carries a minus sign, and may be
    // the widest (CCI's -190 under its 210), which a margin made for the top one would cut.
    auto fits = [&] {
        for (const ValueLine& line : m_valueLines)
            if (dc->GetTextExtent(Fixed(*digits, line.*sample / scale)).cx + kFitSlack > area) return false;
        return true;
    };
    while (*digits > 0 && !fits()) --*digits;
    for (int step = 0; step < kMaxScaleSteps && !fits(); ++step) scale *= 10;
    return scale;
}

void XChartAxis::DrawScaleTag(CDC* dc, double scale) {
    // The scale is 1 or a power of ten, so below 10 nothing was divided and no tag is needed.
    if (scale < 10) return;
    // The multiplier tag in the lower right corner, framed on its top and right.
    CString tag;
    tag.Format(L"X%d", static_cast<int>(scale));
    const CSize size = dc->GetTextExtent(tag);
    // The box is 4 taller and 2 wider than the text and stands on the bottom edge: with the plot
    // ending at 500 and a text 30 wide it runs from 502 to 534.
    CRect r(m_plot.right + 2, m_rect.bottom - size.cy - 4, m_plot.right + 2 + size.cx + 2, m_rect.bottom);
    dc->SetTextColor(m_textColor);
    dc->DrawText(tag, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    CPen pen(PS_SOLID, 1, m_gridColor);
    // Declared after the pen so that it goes first and puts the old pen back before this one is
    // destroyed.
    XPenSelector keep(dc, &pen);
    dc->MoveTo(m_plot.right, r.top);
    dc->LineTo(r.right, r.top);
    dc->LineTo(r.right, m_rect.bottom);
}
