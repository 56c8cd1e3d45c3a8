// CHSplitterView: a container view whose panes are stacked from top to bottom, with a split line
// between two panes that the user drags with the mouse (outside the layout edit mode). The split
// line j (j >= 1) is the top edge of pane j. Derived views lay the panes out and turn the moved
// rectangles into their split ratio.
#pragma once

#include "app/pages/base_view.h"

#include <vector>

class CHSplitterView : public CBaseView {
    DECLARE_DYNCREATE(CHSplitterView)

public:
    static constexpr uint16_t kViewType = 5;
    // A split line is hit within this many pixels of the cursor's y.
    static constexpr int kHitTolerance = 3;
    // Each of the two panes at a dragged line keeps at least this height.
    static constexpr int kMinPaneHeight = 20;

    CHSplitterView();
    ~CHSplitterView() override;

    uint16_t GetViewType() override { return kViewType; }

    // The smallest j >= 1 whose pane top lies within the tolerance of the point's y; -1 for none.
    virtual int HitTestSplit(CPoint point);
    // Captures the mouse and shows the tracker at the top of pane j; nothing for -1.
    virtual void StartTracking(int pane);
    // Ends a drag: the tracker erased, the capture released and, with `apply`, the line moved.
    virtual void StopTracking(bool apply);
    // Inverts a 2-pixel band across the client at the track y; a second call erases it.
    virtual void DrawTracker();

    BOOL PreTranslateMessage(MSG* msg) override;

    bool IsTracking() const { return m_tracking; }
    const std::vector<CRect>& GetPaneRects() const { return m_paneRects; }

protected:
    std::vector<CRect> m_paneRects;
    bool m_tracking = false;
    // Only the y is used.
    CPoint m_trackPoint;
    int m_dragIndex = -1;

private:
    void MoveSplit();
};
