// Rectangles opened at a bar where a start condition holds and closed at the next bar where an
// end condition holds, at the start and end prices of those bars: outlined (XChartRectBox) or
// filled and blended (XChartTransparentRect). The rectangles are found over every bar of the
// data; only those that reach into the object's rectangle are drawn.
#pragma once

#include "app/charts/chart_object.h"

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
    // open(i) at a start with a valid price (a start without one passes its bar over, end and
    // all); close(i) at the first end with a valid price after an open start. A rectangle is
    // closed by its first end: a later end without a new start adds nothing.
    template <class Open, class Close>
    void WalkBoxes(Open&& open, Close&& close) const {
        const int n = m_startCondition.Size();
        bool isOpen = false;
        for (int i = 0; i < n; ++i) {
            if (m_startCondition[i] != 0) {
                if (!IsValidValue(m_startPrice[i])) continue;
                open(i);
                isOpen = true;
            }
            if (isOpen && m_endCondition[i] != 0 && IsValidValue(m_endPrice[i])) {
                close(i);
                isOpen = false;
            }
        }
    }
    // The pixel column of a bar, also of one outside the visible range.
    int BarX(int index) const;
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
