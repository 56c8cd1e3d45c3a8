// The frame of a chart pane: the plot rectangle inside label margins, the horizontal value grid
// lines and vertical time grid lines the pane hands it, the plot border, and value labels left
// and/or right of the plot that lose decimals and are scaled by powers of ten until they fit.
// The other objects of the pane draw inside its plot rectangle with its value rectangle.
#pragma once

#include "app/charts/chart_object.h"

#include <vector>

class XChartAxis : public XChartObject {
public:
    // Style flags.
    enum : int { kNoLeftBorder = 1, kNoTopBorder = 2, kNoRightBorder = 4, kNoBottomBorder = 8, kLabelsLeft = 0x10,
                 kLabelsRight = 0x20 };
    // Label modes: plain values, percent change from the reference, rise/fall colours against the
    // reference, value with a percentage line.
    enum LabelMode { kPlain = 0, kPercent = 1, kRiseFall = 2, kValueAndPercent = 3 };
    struct ValueLine {
        double value;
        double label;
        int dotted;
        int width;
    };
    // A value label as the last paint drew it: its text and the rectangle it was drawn in (the
    // pane's coordinates).
    struct DrawnLabel {
        CString text;
        CRect rect;
    };
    struct TimeLine {
        double position;  // slots from the plot's left edge
        int dotted;
        int width;
    };

    explicit XChartAxis(XLabelLayout* layout);

    int GetType() const override { return kAxis; }
    // 2 in the plot, 1 elsewhere inside.
    int HitTest(const POINT* point) override;
    void OnLayout() override;
    void Draw(CDC* dc) override;
    void Clear() override;
    RECT* GetDrawRect(RECT* out) const override;
    // The value at the point's height, clamped; true when the point is in the plot.
    virtual bool ValueFromPoint(const POINT* point, double* value);
    virtual void DrawGrid(CDC* dc);
    virtual void DrawLabels(CDC* dc);

    void ModifyStyle(int remove, int add) { m_style = (m_style & ~remove) | add; }
    int GetStyle() const { return m_style; }
    void SetMargins(int left, int top, int right, int bottom);
    const CRect& GetMargins() const { return m_margins; }
    RECT* GetPlotRect() { return &m_plot; }
    void SetLabelMode(int mode) { m_labelMode = mode; }
    void SetReference(double reference) { m_reference = reference; }
    double GetReference() const { return m_reference; }
    void SetTextColor(COLORREF color) { m_textColor = color; }
    void SetRightTextColor(COLORREF color) { m_rightTextColor = color; }
    void SetGridColor(COLORREF color) { m_gridColor = color; }
    void AddValueLine(double value, double label, int dotted, int width);
    void ClearValueLines() { m_valueLines.clear(); }
    int GetValueLineCount() const { return static_cast<int>(m_valueLines.size()); }
    const std::vector<ValueLine>& GetValueLines() const { return m_valueLines; }
    void AddTimeLine(double position, int dotted, int width);
    void ClearTimeLines() { m_timeLines.clear(); }
    const std::vector<TimeLine>& GetTimeLines() const { return m_timeLines; }
    const std::vector<DrawnLabel>& GetDrawnLabels() const { return m_drawnLabels; }

protected:
    // The solid and dotted grid pens, selected in turn.
    struct GridPens;
    // A value line's row on the ordinary axis; lines this close under the plot's top are left out.
    static constexpr int kTopSkip = 10;
    void DrawLine(CDC* dc, GridPens& pens, int dotted, int width, POINT from, POINT to, bool horizontal);
    void DrawTimeLines(CDC* dc, GridPens& pens, const CRect& area);
    // The x of a time line in the area its lines are spread over.
    virtual double TimeLineX(double position, const CRect& area) const;
    void DrawBorders(CDC* dc, GridPens& pens);
    // The decimals (lowered in *digits) and the power of ten (answered) that make every value
    // line's label (its `sample` member: the label or the value) fit the right margin.
    double FitLabels(CDC* dc, double ValueLine::*sample, int* digits) const;
    // The multiplier tag ("X10" ...) in the lower right corner, for a scale of 10 or more.
    void DrawScaleTag(CDC* dc, double scale);

    int m_style = 0;
    int m_labelMode = kPlain;
    CRect m_margins;
    CRect m_plot;
    double m_reference = 0;
    std::vector<ValueLine> m_valueLines;
    std::vector<TimeLine> m_timeLines;
    std::vector<DrawnLabel> m_drawnLabels;
    UINT m_textFormat = DT_RIGHT;
    COLORREF m_textColor;
    COLORREF m_rightTextColor = kNoColor;
    COLORREF m_gridColor;
};
