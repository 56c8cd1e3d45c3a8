/*
 * Converts a value series into pixel poly lines called pieces. BuildPieces starts a new piece
 * after each invalid value and at segment boundaries, and thins the points when bars are narrower
 * than half a pixel. Draw and GetPoints both rebuild the pieces first, while HitTest only searches
 * those that are there, so it needs an earlier Draw.
 */
#include "app/charts/chart_curve.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/draw_curve.h"

#include <algorithm>

namespace {
constexpr int kDefaultColor = 38;  // Line1
}  // namespace

XChartCurve::XChartCurve(XLabelLayout* layout)
    : XChartSeries(layout), m_color(XGetColor(kDefaultColor)), m_startValue(m_invalidValue) {}

XChartCurve::~XChartCurve() = default;

void XChartCurve::SetValues(const double* values, int count) { SetValuesFrom(0, values, count); }

void XChartCurve::SetValuesFrom(int from, const double* values, int count) {
    // The bars before from are kept, so from must lie within both the stored and the new length;
    // otherwise everything is copied again from 0.
    if (from < 0 || from > m_values.Size() || from > count) from = 0;
    if (!values || count <= 0 || !m_values.Resize(count)) {
        m_values.Resize(0);
        return;
    }
    // A bar without a value carries the one before it, so the kept bars carry into the others.
    for (int i = from; i < count; ++i)
        m_values[i] = values[i] == DBL_MAX && i > 0 ? m_values[i - 1] : values[i];
}

int XChartCurve::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    for (const auto& piece : m_pieces)
        if (piece->HitTest(*point) != XDraw::kMiss) return kOnShape;
    return kInside;
}

bool XChartCurve::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    WidenByVisible(m_values, min, max);
    return *min <= *max;
}

void XChartCurve::BuildPieces() {
    m_pieces.clear();
    if (m_values.Empty() || m_visibleCount == 0 || GetBarWidth() == 0 || m_valueRect.IsFlat()) return;
    std::shared_ptr<XDrawCurve> piece;
    auto begin = [&] {
        piece = std::make_shared<XDrawCurve>();
        piece->color = m_color;
        piece->width = m_width;
        piece->style = m_penStyle;
        // The extra point is added per piece, so with segments each one starts again from the left
        // edge at the start value.
        if (IsValidValue(m_startValue)) piece->points.push_back(POINT{DrawRect().left, YPixel(m_startValue)});
        m_pieces.push_back(piece);
    };
    // With a segment of 240, bars 0, 240 and 480 start pieces. The test uses the data index, so
    // scrolling does not move the breaks.
    auto boundary = [&](int i) { return m_segment > 0 && i % m_segment == 0; };
    if (GetBarWidth() >= 0.5) {
        ForEachVisible(m_values.Size(), [&](int i, double x) {
            const double v = m_values[i];
            if (!IsValidValue(v)) {
                piece.reset();
                return;
            }
            if (!piece || boundary(i)) begin();
            piece->points.push_back(POINT{XPixel(x), YPixel(v)});
        });
        return;
    }
    // Narrow bars: a piece's first value gives its own point; then every column gives two, at its
    // lowest and at its highest value.
    bool pending = false;
    int column = 0;
    double low = 0, high = 0;
    auto flush = [&] {
        if (!pending) return;
        piece->points.push_back(POINT{column, YPixel(low)});
        piece->points.push_back(POINT{column, YPixel(high)});
        pending = false;
    };
    ForEachVisible(m_values.Size(), [&](int i, double x) {
        const double v = m_values[i];
        if (!IsValidValue(v)) {
            pending = false;  // the column being merged is dropped with the piece
            piece.reset();
            return;
        }
        const int col = XPixel(x);
        if (piece && boundary(i)) {
            // Must come before the reset, because flush appends the pending column to the piece
            // that is ending.
            flush();
            piece.reset();
        }
        if (!piece) {
            begin();
            // Values 5, 8, 3 in the first column give points at 5, then 3 and 8: the first value's
            // own point fixes where the line enters.
            piece->points.push_back(POINT{col, YPixel(v)});
        } else if (col == column) {
            low = std::min(low, v), high = std::max(high, v);
            return;
        } else {
            flush();
        }
        column = col, low = high = v, pending = true;
    });
    // The last column has no successor to flush it. After a trailing invalid value there is no
    // piece and nothing pending.
    if (piece) flush();
}

void XChartCurve::Draw(CDC* dc) {
    BuildPieces();
    if (!dc) return;
    for (const auto& piece : m_pieces) piece->Draw(dc);
}

void XChartCurve::GetPoints(std::vector<POINT>& out) {
    BuildPieces();
    out.clear();
    for (const auto& piece : m_pieces) out.insert(out.end(), piece->points.begin(), piece->points.end());
    // Dropping the pieces means HitTest finds no line until the next Draw.
    m_pieces.clear();
}
