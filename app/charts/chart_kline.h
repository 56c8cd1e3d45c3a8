// The price bars of a chart (open, high, low, close) in one of six styles, with labels on the
// highest and lowest price shown, unfilled price gaps as labelled bands, and two draggable mark
// lines. The strokes are painted by a shape built on every paint and kept for hit testing.
#pragma once

#include "app/charts/chart_object.h"

#include <memory>
#include <vector>

class XDraw;

// An unfilled price gap between bar `index` and the next: `a` is the edge of bar `index`, `b`
// the far edge of the part no later bar reached into.
struct XPriceGap {
    int index;
    double a;
    double b;
    bool falling;
};

class XChartKLine : public XChartObject {
public:
    enum Style { kHollowCandles = 0, kSolidCandles = 1, kOhlcBars = 2, kTower = 3, kCloseLine = 4, kHidden = 5 };

    explicit XChartKLine(XLabelLayout* layout);
    ~XChartKLine() override;

    int GetType() const override { return kKLine; }
    // 3 on the bars, 5 and 6 on the mark lines (while shown), else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_high.Size(); }
    double GetValue(int index) const override { return SeriesValue(m_close, index); }
    bool GetMinMax(double* min, double* max) override;

    // All four series of one length; anything else empties them.
    // With `from`, the bars before it are as they were and only the rest is taken.
    void SetData(const double* high, const double* open, const double* low, const double* close, int count,
                 int from = 0);
    // Per bar 0 for the down colour, anything else for the up colour; kept only when there is one
    // flag per bar.
    void SetColorFlags(const double* values, int count);
    void SetStyle(int style);
    int GetStyle() const { return m_style; }
    void SetUpColor(COLORREF color) { m_upColor = color; }
    void SetDownColor(COLORREF color) { m_downColor = color; }
    void SetEqualColor(COLORREF color) { m_equalColor = color; }
    const double* GetHighData() const { return m_high.Empty() ? nullptr : m_high.Data(); }
    const double* GetOpenData() const { return m_open.Empty() ? nullptr : m_open.Data(); }
    // Pixels between the draw rectangle's right edge and the last bar painted; -1 before a paint.
    int GetRightSpace() const;
    void ShowExtremes(bool show) { m_showExtremes = show; }
    void ShowGaps(bool show) { m_showGaps = show; }
    void SetMarks(bool show, float mark1, float mark2);
    bool GetMarks(float* mark1, float* mark2) const;
    // The value at the point's height, not clamped (dragging a mark).
    double ValueAtPoint(const POINT& point) const;

    // The unfilled gaps of the visible bars, the most recent first, at most as many as the chart
    // options allow.
    std::vector<XPriceGap> FindGaps() const;
    // What the last paint found and built.
    double GetMaxValue() const { return m_maxValue; }
    double GetMinValue() const { return m_minValue; }
    int GetMaxX() const { return m_maxX; }
    int GetMinX() const { return m_minX; }
    const XDraw* GetShape() const { return m_shape.get(); }
    // The tower values of bar i: top, turn and bottom (DBL_MAX for a bar without a close).
    const double* GetTower(int i) const;

private:
    // The highest and lowest price of a paint and the x of their bars; on a tie the left one.
    struct Extremes {
        double max = kNoMax, min = kNoMin;
        int maxX = -1, minX = -1;
        void Track(double high, double low, int x) {
            if (high > max) max = high, maxX = x;
            if (low < min) min = low, minX = x;
        }
    };

    bool HasBars() const;
    void DrawCandles(CDC* dc);
    void DrawCloseLine(CDC* dc);
    void DrawTower(CDC* dc);
    void DrawGaps(CDC* dc);
    void DrawExtremeLabels(CDC* dc);
    void DrawMarks(CDC* dc);
    void BuildTower();
    bool TowerBuilt() const { return m_tower.Size() == 3 * m_close.Size(); }
    void Keep(const Extremes& found);
    void Paint(CDC* dc, std::shared_ptr<XDraw> shape);
    CFont* LabelFont() const;

    int m_style = kHollowCandles;
    bool m_showExtremes = false;
    bool m_showGaps = false;
    bool m_showMarks = false;
    float m_mark1 = 0;
    float m_mark2 = 0;
    COLORREF m_upColor;
    COLORREF m_downColor;
    COLORREF m_equalColor;
    XDoubleArray m_high, m_open, m_low, m_close;
    XDoubleArray m_colorFlags;
    XDoubleArray m_tower;  // top, turn, bottom per bar
    double m_maxValue = kNoMax;
    double m_minValue = kNoMin;
    int m_maxX = -1;
    int m_minX = -1;
    std::shared_ptr<XDraw> m_shape;
};
