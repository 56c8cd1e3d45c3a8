// Rectangles opened at a bar where a start condition holds and closed at the next bar where an
// end condition holds, at the start and end prices of those bars: outlined (XChartRectBox) or
// filled and blended (XChartTransparentRect). The rectangles are found over every bar of the
// data; those beside the object's rectangle are left out, and of the others only those that
// reach into it are drawn.
#pragma once

#include "app/charts/chart_object.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <memory>
#include <vector>

class XDrawRectangle;
class XDrawTransparentRect;

class XChartBoxes : public XChartObject {
public:
    using XChartObject::XChartObject;

    void Clear() override;
    int GetCount() const override { return m_startCondition.Size(); }
    // The start prices where a start holds and the end prices where an end holds, over the
    // visible bars; always true.
    bool GetMinMax(double* min, double* max) override;

protected:
    // span(start, end) for every rectangle that ends at bar `from` or later and starts before
    // bar `to`: opened at a start with a valid price (a start without one passes its bar over,
    // end and all; a later start replaces an open one) and closed by the first end with a valid
    // price after it. A later end without a new start adds nothing. The rectangle still open at
    // `from` is found by looking back from there, so a paint walks only the bars near the view.
    template <class Span>
    void WalkBoxes(int from, int to, Span&& span) const {
        const int n = std::min({m_startCondition.Size(), m_startPrice.Size(), m_endCondition.Size(), m_endPrice.Size()});
        from = std::clamp(from, 0, n);
        to = std::clamp(to, from, n);
        int open = OpenBefore(from);
        for (int i = from; i < to || (open >= 0 && i < n); ++i) {
            if (m_startCondition[i] != 0) {
                if (!IsValidValue(m_startPrice[i])) continue;
                if (i >= to) break;
                open = i;
            }
            if (open >= 0 && m_endCondition[i] != 0 && IsValidValue(m_endPrice[i])) {
                span(open, i);
                open = -1;
            }
        }
    }
    // The bar of the rectangle open when bar `at` begins, -1 for none.
    int OpenBefore(int at) const;
    // The bars a paint walks: those whose rectangles may come within `reach` pixels of the
    // object's width.
    std::pair<int, int> BarsWithin(int reach) const;
    // Whether a rectangle between two columns comes within `reach` pixels of the rectangle's
    // width: one wholly beside it can be neither drawn nor hit, and is not kept.
    bool ReachesInto(int x1, int x2, int reach) const {
        return std::max(x1, x2) >= m_rect.left - reach && std::min(x1, x2) <= m_rect.right + reach;
    }
    // The pixels of one paint, worked out once: the column of a bar (also of one outside the
    // visible range) and the row of a value.
    struct Pixels {
        const XValueRect& values;
        CRect area;
        double left;
        double bar;
        int first;
        int X(int index) const;
        int Y(double v) const { return values.YToPixelInt(area, v, false); }
    };
    Pixels PaintPixels() const;
    // 3 on one of the shapes of the last paint, else 1 inside the rectangle, 0 outside.
    template <class Shape>
    int HitBoxes(const POINT* point, const std::vector<std::shared_ptr<Shape>>& boxes) {
        if (!point || !Contains(*point)) return kMiss;
        for (const auto& box : boxes)
            if (box->HitTest(*point) != Shape::kMiss) return kOnShape;
        return kInside;
    }
    // Saves the DC, fills the background, clips to the rectangle, runs draw and restores.
    template <class Fn>
    void DrawClipped(CDC* dc, Fn&& draw) {
        if (!dc) return;
        const int saved = dc->SaveDC();
        XChartObject::Draw(dc);
        dc->IntersectClipRect(&m_rect);
        draw();
        dc->RestoreDC(saved);
    }

    XDoubleArray m_startCondition, m_startPrice, m_endCondition, m_endPrice;
};

class XChartRectBox : public XChartBoxes {
public:
    explicit XChartRectBox(XLabelLayout* layout);
    ~XChartRectBox() override;

    int GetType() const override { return kRectBox; }
    // 3 on a rectangle of the last paint, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;

    void SetColor(COLORREF color) { m_color = color; }
    void SetPenWidth(int width) { m_penWidth = width; }
    void SetPenStyle(int style) { m_penStyle = style; }
    void SetData(const double* startCondition, const double* startPrice, const double* endCondition,
                 const double* endPrice, int count);
    const std::vector<std::shared_ptr<XDrawRectangle>>& GetBoxes() const { return m_boxes; }

private:
    COLORREF m_color;
    int m_penWidth = 0;
    int m_penStyle = PS_SOLID;
    std::vector<std::shared_ptr<XDrawRectangle>> m_boxes;
};

class XChartTransparentRect : public XChartBoxes {
public:
    explicit XChartTransparentRect(XLabelLayout* layout);
    ~XChartTransparentRect() override;

    int GetType() const override { return kRectBox; }
    // 3 inside a rectangle of the last paint, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;
    void Clear() override;

    void SetColor(COLORREF color) { m_color = color; }
    // The opacity of each bar's rectangle, 0 to 255 (its low 8 bits); a missing one is 125.
    void SetData(const double* startCondition, const double* startPrice, const double* endCondition,
                 const double* endPrice, const double* alpha, int count);
    const std::vector<std::shared_ptr<XDrawTransparentRect>>& GetBoxes() const { return m_boxes; }

private:
    COLORREF m_color;
    XDoubleArray m_alpha;
    std::vector<std::shared_ptr<XDrawTransparentRect>> m_boxes;
};
