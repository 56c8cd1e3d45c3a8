// The base of the time-axis panes under the charts: a time axis filling the pane, a label
// layout for it, and the boxed cursor label of the bar under the mouse drawn on the screen.
#pragma once

#include "app/charts/chart_pane.h"

#include <memory>

class XChartTime;
class XLabelLayout;

class XWTimeStrip : public XWindow {
public:
    explicit XWTimeStrip(CWnd* owner);
    ~XWTimeStrip() override;

    XChartTime* GetTimeAxis() { return m_axis.get(); }
    void SetAxisMargins(int left, int right);

    void Layout() override;
    void ApplyColors() override;
    // Ignored: records nothing.
    int OnLButtonDblClk(UINT, int, int) override { return 0; }
    void DrawContent(CDC* dc) override;

protected:
    // The cross index becomes k, kept within the `visible` bars, and the mouse point moves under
    // that bar, just below the plot.
    void PlaceCross(int k, int visible);
    // The visible bar under the mouse (from the first visible one); -1 when the mouse is not
    // over the plot (left and right edges included) or no bar is shown.
    int BarUnderMouse() const;
    // The plot in the owner's client coordinates.
    CRect ClientPlot() const;
    // The cursor label: `text` right-aligned in a box filled with the cross-hair value
    // background and edged at its top and bottom; `box` gives its height and either end
    // (`fromRight`: the box ends there, else it starts there).
    void DrawCursorLabel(CDC* dc, const CString& text, const CRect& box, bool fromRight);
    int TextWidth(CDC* dc, const CString& text) const;

    std::unique_ptr<XLabelLayout> m_labels;
    std::unique_ptr<XChartTime> m_axis;
};
