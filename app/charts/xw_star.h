// The scatter pane: a set of symbols as points in a plane, x and y being two data items of each
// symbol (a change rate and a turnover rate, say), red where the symbol's change ratio is above 0
// and green otherwise. Hovering over a point shows a box with the symbol's code, name and both
// values; a rubber band dragged with the left button zooms into the rectangle dragged. A title
// row above, the scatter axis and the dots make the pane; the scatter views own it.
#pragma once

#include "app/charts/chart_dot.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_pane.h"
#include "app/charts/chart_star_axis.h"
#include "app/charts/chart_title.h"
#include "base/symbol_info.h"

#include <vector>

class XStarData;
struct tagITEMCFG;

class XWStar : public XWindow {
public:
    static constexpr COLORREF kRise = RGB(255, 0, 0);
    static constexpr COLORREF kFall = RGB(0, 255, 0);

    struct Point {
        symbol_info symbol;
        double x = 0;
        double y = 0;
        COLORREF color = 0;
    };

    explicit XWStar(CWnd* owner);

    XChartStarAxis* GetAxis() { return &m_axis; }
    XChartDot& Dots() { return m_dots; }
    XChartTitle& Title() { return m_title; }
    // The points of the records (only those strictly inside the range while zoomed); false,
    // after a Clear, without data or records.
    bool SetData(XStarData* data);
    // The rubber band becomes the range; a band under 3 pixels either way changes nothing.
    void UpdatePoints();
    // The symbols of the points drawn at the last paint.
    std::vector<symbol_info> GetSelection() const;
    const std::vector<Point>& GetPoints() const { return m_points; }
    const XValueRect& GetRange() const { return m_current; }
    bool IsZoomed() const { return m_zoomed; }
    void SetZoomed(bool zoomed) { m_zoomed = zoomed; }
    bool IsBandActive() const { return m_bandActive; }
    void SetBandActive(bool active) { m_bandActive = active; }
    const Point& GetHovered() const { return m_hovered; }

    void SetDigits(int digits) override;
    void Clear() override;
    void SetVisibleCount(int) override { BuildGrid(); }
    void Recalc() override;
    void Layout() override;
    void ApplyColors() override;
    int IndexFromPoint(const POINT* point) override;
    void SetCrossIndex(int) override {}
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    int OnLButtonDblClk(UINT flags, int x, int y) override;
    int OnRButtonUp(UINT flags, int x, int y) override;
    void DrawContent(CDC* dc) override;
    void DrawOverlay(CDC* screen) override;
    void DrawCross(CDC*) override {}
    void DrawInfo(CDC* screen) override;

private:
    // The value lines (1, 2 or 4 by the inner height) and 7 x lines over the current range, and
    // the label formats of the data's two items.
    void BuildGrid();
    void ApplyRange(const XValueRect& range);
    // The catalogue entries of the data's x and y items; null when missing.
    void FindItems(const tagITEMCFG** x, const tagITEMCFG** y) const;
    // The decimals an item's values are shown with on this pane's labels and hover box.
    static uint8_t LabelDecimals(const tagITEMCFG& item);
    static CString ItemValue(const tagITEMCFG& item, double value);
    void DrawHoverBox(CDC* screen, const tagITEMCFG& x, const tagITEMCFG& y);
    void DrawBand(CDC* screen) const;
    RECT ClientPlot();

    int m_decimals = 2;
    int m_leftBandWidth = 0;
    int m_rightBandWidth = 0;
    XStarData* m_data = nullptr;
    unsigned short m_xItem = 0;  // the items of the points shown
    unsigned short m_yItem = 0;
    CRect m_titleRect;
    CRect m_axisArea;
    XLabelLayout m_labels;
    XChartTitle m_title;
    XChartStarAxis m_axis;
    XChartDot m_dots;
    std::vector<Point> m_points;
    Point m_hovered;
    XValueRect m_current;
    double m_minX = 0, m_maxY = 0, m_maxX = 0, m_minY = 0;
    bool m_zoomed = false;
    bool m_bandActive = false;
    POINT m_bandStart{};
    POINT m_bandEnd{};
};
