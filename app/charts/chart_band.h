// The area between two series of a formula output, filled in the first colour where the first
// series lies above the second and in the second colour where it lies below. The crossings are
// found exactly and every region between two of them is one filled polygon.
#pragma once

#include "app/charts/band_geometry.h"
#include "app/charts/chart_object.h"

#include <memory>
#include <vector>

class XDrawPolygon;

class XChartBand : public XChartObject {
public:
    explicit XChartBand(XLabelLayout* layout);
    ~XChartBand() override;

    int GetType() const override { return kBand; }
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_values1.Size(); }
    double GetValue(int index) const override { return SeriesValue(m_values1, index); }
    // Every valid visible value of both series; false only when a series is missing.
    bool GetMinMax(double* min, double* max) override;

    // Four series of one length; only the first element of each colour series counts. Anything
    // missing empties all four.
    void SetData(const double* values1, const double* colors1, const double* values2, const double* colors2,
                 int count);
    void SetColor(COLORREF color) { m_color = color; }
    void SetWidth(int width) { m_width = width; }

    // What the last paint built.
    const std::vector<std::shared_ptr<XDrawPolygon>>& GetPolygons() const { return m_polygons; }
    const std::vector<XBandPoint>& GetCrossings() const { return m_crossings; }
    const std::vector<XBandPoint>& GetPoints1() const { return m_points1; }
    const std::vector<XBandPoint>& GetPoints2() const { return m_points2; }

private:
    bool HasData() const;
    void BuildPoints(const XDoubleArray& values, std::vector<XBandPoint>& out) const;
    void Build();

    XDoubleArray m_values1, m_colors1, m_values2, m_colors2;
    COLORREF m_color;  // kept for the owner; the paint does not use it
    int m_width = 1;
    std::vector<std::shared_ptr<XDrawPolygon>> m_polygons;
    std::vector<XBandPoint> m_crossings;
    std::vector<XBandPoint> m_points1;
    std::vector<XBandPoint> m_points2;
};
