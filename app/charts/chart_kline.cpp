/*
 * Holds four parallel price series with display settings and paints them in the chosen style.
 * SetData replaces the series and, for the tower style, has three values per bar derived from
 * them; GetMinMax then reports the range of those values, or of the highs and lows in the other
 * styles. Draw resets the extremes, then paints gaps, bars, labels and marks in that order and
 * keeps the shape of the bars. HitTest and GetRightSpace read that shape, so what they say about
 * the bars describes the last paint.
 */
#include "app/charts/chart_kline.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/draw_curve.h"
#include "app/charts/draw_kline_shape.h"
#include "app/charts/draw_mtow.h"

#include <cmath>

namespace {

constexpr int kUpColor = 29;      // KLineUp
constexpr int kDownColor = 30;    // KLineDown
constexpr int kEqualColor = 31;   // KLineEqual
constexpr int kMark1Color = 6;    // Red
constexpr int kMark2Color = 7;    // Green
constexpr int kLabelColor = 9;    // Text
constexpr int kLabelFont = 1;
constexpr int kMaxLabelLift = 14;  // the maximum's label ends this far above its price
constexpr int kMinLabelDrop = 10;  // the minimum's label starts this far below its price
// Pixels above or below a mark line that still hit it: a reach of 1 gives three rows, 2 gives
// five.
constexpr int kMark1Reach = 1;
constexpr int kMark2Reach = 2;

}  // namespace

XChartKLine::XChartKLine(XLabelLayout* layout)
    : XChartObject(layout), m_upColor(XGetColor(kUpColor)), m_downColor(XGetColor(kDownColor)),
      m_equalColor(XGetColor(kEqualColor)) {}

XChartKLine::~XChartKLine() = default;

void XChartKLine::SetData(const double* high, const double* open, const double* low, const double* close, int count,
                          int from) {
    // The old tower values belong to the old prices, so they go before anything can fail.
    m_tower.Resize(0);
    if (high && open && low && close && count > 0 && m_high.AssignFrom(from, high, count) &&
        m_open.AssignFrom(from, open, count) && m_low.AssignFrom(from, low, count) &&
        m_close.AssignFrom(from, close, count)) {
        if (m_style == kTower) BuildTower();
        return;
    }
    // One missing or failed series empties all four, which keeps their lengths equal for code that
    // reads them by a common index.
    m_high.Resize(0), m_open.Resize(0), m_low.Resize(0), m_close.Resize(0);
}

void XChartKLine::SetColorFlags(const double* values, int count) {
    m_colorFlags.Resize(0);
    // The count is checked against the bars held now, so SetData has to run before the flags are
    // set.
    if (values && count >= 1 && count == GetCount()) m_colorFlags.Assign(values, count);
}

void XChartKLine::SetStyle(int style) {
    m_style = style;
    if (style == kTower) BuildTower();
}

void XChartKLine::SetMarks(bool show, float mark1, float mark2) {
    m_showMarks = show;
    m_mark1 = mark1;
    m_mark2 = mark2;
}

bool XChartKLine::GetMarks(float* mark1, float* mark2) const {
    if (mark1) *mark1 = m_mark1;
    if (mark2) *mark2 = m_mark2;
    return m_showMarks;
}

double XChartKLine::ValueAtPoint(const POINT& point) const { return m_valueRect.PixelToY(DrawRect(), point.y, false); }

void XChartKLine::Clear() {
    XChartObject::Clear();
    m_high.Resize(0), m_open.Resize(0), m_low.Resize(0), m_close.Resize(0);
    m_colorFlags.Resize(0);
    m_tower.Resize(0);
    Keep(Extremes());
}

bool XChartKLine::HasBars() const {
    const int n = m_high.Size();
    return n > 0 && m_open.Size() == n && m_low.Size() == n && m_close.Size() == n && m_visibleCount != 0 &&
           GetBarWidth() != 0;
}

const double* XChartKLine::GetTower(int i) const {
    // Bar i occupies elements 3i to 3i+2: with two bars the size is 6, so i = 1 passes (5 < 6) and
    // i = 2 yields null (8).
    return i >= 0 && 3 * i + 2 < m_tower.Size() ? &m_tower[3 * i] : nullptr;
}

int XChartKLine::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    if (m_shape && m_shape->HitTest(*point) != XDraw::kMiss) return kOnShape;
    if (!m_showMarks) return kInside;
    if (m_mark1 != 0 && std::abs(point->y - YPixel(m_mark1)) <= kMark1Reach) return kOnMark1;
    if (m_mark2 != 0 && std::abs(point->y - YPixel(m_mark2)) <= kMark2Reach) return kOnMark2;
    return kInside;
}

bool XChartKLine::GetMinMax(double* min, double* max) {
    *min = kNoMin;
    *max = kNoMax;
    if (m_high.Empty() || m_low.Empty() || m_high.Size() != m_low.Size()) return false;
    if (m_style == kTower) {
        if (!TowerBuilt() || m_close.Size() != m_high.Size()) return false;
        ForEachVisible(m_close.Size(), [&](int i, double) {
            for (int k = 0; k < 3; ++k) {
                const double v = m_tower[3 * i + k];
                if (!IsValidValue(v)) continue;
                *min = std::min(*min, v);
                *max = std::max(*max, v);
            }
        });
        return true;
    }
    ForEachVisible(m_high.Size(), [&](int i, double) {
        if (IsValidValue(m_high[i])) *max = std::max(*max, m_high[i]);
        if (IsValidValue(m_low[i])) *min = std::min(*min, m_low[i]);
    });
    return true;
}

int XChartKLine::GetRightSpace() const {
    const int right = DrawRect().right;
    // The kind of the stored shape decides, not m_style, which may have changed since the paint.
    if (const auto* candles = dynamic_cast<const XDrawKLine*>(m_shape.get()))
        return candles->bodies.empty() ? -1 : right - candles->bodies.back().right;
    if (const auto* tower = dynamic_cast<const XDrawMTOW*>(m_shape.get()))
        return tower->first.empty() ? -1 : right - tower->first.back().right;
    if (const auto* line = dynamic_cast<const XDrawCurve*>(m_shape.get()))
        return line->points.empty() ? -1 : right - (line->points.back().x + GetBodyHalfWidth());
    return -1;
}

void XChartKLine::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    // Gaps first, so that the bars paint over the bands.
    if (m_showGaps) DrawGaps(dc);
    // The extremes are found anew; a paint without bars labels nothing.
    Keep(Extremes());
    // Styles 0, 1, 2 and 5 go to DrawCandles, as does an unlisted number.
    if (m_style == kCloseLine) DrawCloseLine(dc);
    else if (m_style == kTower) DrawTower(dc);
    else DrawCandles(dc);
    // Must follow the bars: the extremes were reset above and stay empty until a painter has
    // stored new ones.
    if (m_showExtremes) DrawExtremeLabels(dc);
    if (m_showMarks) DrawMarks(dc);
    dc->RestoreDC(saved);
}

void XChartKLine::Keep(const Extremes& found) {
    m_maxValue = found.max;
    m_minValue = found.min;
    m_maxX = found.maxX;
    m_minX = found.minX;
}

void XChartKLine::Paint(CDC* dc, std::shared_ptr<XDraw> shape) {
    m_shape = std::move(shape);
    m_shape->Draw(dc);
}

CFont* XChartKLine::LabelFont() const { return m_font ? m_font : XGetFont(kLabelFont); }

void XChartKLine::DrawExtremeLabels(CDC* dc) {
    XFontSelector font(dc, LabelFont());
    dc->SetTextColor(XGetColor(kLabelColor));
    dc->SetBkMode(TRANSPARENT);
    // Left edge at the bar, or ending at it when the label would pass the right edge.
    auto draw = [&](double value, int x, int yEdge, bool above) {
        CString text;
        text.Format(L"%.*f", m_digits, value);
        const CSize size = dc->GetTextExtent(text);
        CRect r(x, above ? yEdge - size.cy : yEdge, x + size.cx, above ? yEdge : yEdge + size.cy);
        // With a right edge of 800, a 40 pixel wide label at x = 780 would end at 820, so it moves
        // to 740..780.
        if (r.right > m_rect.right) r.OffsetRect(-size.cx, 0);
        dc->DrawText(text, &r, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    };
    // A maximum at y = 200 gets a label whose bottom is at 186; the minimum's label below starts
    // 10 pixels under its price.
    if (m_maxX >= 0 && IsValidValue(m_maxValue)) draw(m_maxValue, m_maxX, YPixel(m_maxValue) - kMaxLabelLift, true);
    if (m_minX >= 0 && IsValidValue(std::fabs(m_minValue)))
        draw(m_minValue, m_minX, YPixel(m_minValue) + kMinLabelDrop, false);
}

void XChartKLine::DrawMarks(CDC* dc) {
    const struct {
        float value;
        int color;
    } marks[] = {{m_mark1, kMark1Color}, {m_mark2, kMark2Color}};
    for (const auto& mark : marks) {
        // The negated test also skips a NaN mark, along with zero and negative ones.
        if (!(mark.value > 0)) continue;
        CPen pen(PS_DOT, 1, XGetColor(mark.color));
        // Declared after the pen so that it is destroyed first, before the pen it refers to is
        // deleted.
        XPenSelector keep(dc, &pen);
        const int y = YPixel(mark.value);
        dc->MoveTo(m_rect.left, y);
        dc->LineTo(m_rect.right, y);
    }
}
