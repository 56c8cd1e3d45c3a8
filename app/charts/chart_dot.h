// Dots at the values of a series (crosses, circles, single pixels), or a scatter of named points
// placed by their x and y values.
#pragma once

#include "app/charts/chart_series.h"

#include <memory>
#include <string>
#include <vector>

class XDrawDot;

class XChartDot : public XChartSeries {
public:
    enum Style { kCross = 0, kCircle = 1, kPoint = 2, kScatter = 3 };
    struct ScatterPoint {
        int id;
        std::string name;
        double x;
        double y;
        int tag;  // the picture: up (255) or down (65280)
    };
    struct DrawnPoint {
        int id;
        std::string name;
    };

    explicit XChartDot(XLabelLayout* layout);
    ~XChartDot() override;

    int GetType() const override { return kDot; }
    // 3 on a dot, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;

    void SetColor(COLORREF color) { m_color = color; }
    void SetStyle(int style) { m_style = style; }
    void SetScatter(const std::vector<ScatterPoint>& points) { m_scatter = points; }
    void GetScatter(std::vector<ScatterPoint>& out) const { out = m_scatter; }
    // The scatter points that fell inside the value rectangle at the last paint.
    void GetDrawnScatter(std::vector<DrawnPoint>& out) const { out = m_drawn; }
    // The first dot within 10 pixels of the point; -1 outside the rectangle or before a paint.
    int IndexOfDotAt(const POINT& point) const;
    const XDrawDot* GetShape() const { return m_shape.get(); }

private:
    void FillScatter(XDrawDot& shape);

    COLORREF m_color;
    int m_style = kCross;
    std::shared_ptr<XDrawDot> m_shape;
    std::vector<ScatterPoint> m_scatter;
    std::vector<DrawnPoint> m_drawn;
};
