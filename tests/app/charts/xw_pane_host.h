// A window standing in for the chart views that will own the panes: it paints its panes in
// order and hands the mouse to the first one, repainting when the pane asks for it.
#pragma once

#include "app/charts/chart_pane.h"
#include "platform/winui/dc.h"
#include "platform/winui/wnd.h"

#include <vector>

namespace chart_test {

class PaneHost : public CWnd {
public:
    std::vector<XWindow*> panes;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        for (XWindow* pane : panes) pane->Draw(&dc);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnMouseMove(UINT flags, CPoint p) override { Forward(&XWindow::OnMouseMove, flags, p); }
    void OnLButtonDown(UINT flags, CPoint p) override { Forward(&XWindow::OnLButtonDown, flags, p); }
    void OnLButtonUp(UINT flags, CPoint p) override { Forward(&XWindow::OnLButtonUp, flags, p); }

private:
    void Forward(int (XWindow::*handler)(UINT, int, int), UINT flags, CPoint p) {
        if (panes.empty()) return;
        if ((panes.front()->*handler)(flags, p.x, p.y)) {
            Invalidate(FALSE);
            UpdateWindow();
        }
    }
};

}  // namespace chart_test
