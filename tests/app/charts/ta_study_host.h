// A window standing in for the K-line view: it paints its panes in order, hands the mouse to the
// pane under the point (keys to the first pane), repaints when a pane asks for it, and records
// every XMessage posted to it. The same class stands in for a main frame that is told to reload
// drawings.
#pragma once

#include "app/charts/chart_pane.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "platform/winui/dc.h"
#include "platform/winui/testing.h"
#include "platform/winui/wnd.h"

#include <string>
#include <vector>

namespace chart_test {

// What a posted message carried, by parameter name.
struct PostedMessage {
    int code = 0;
    symbol_info symbol;
    uint32_t date = 0;
    unsigned short historyType = 0;
    std::string formula;
    bool hasFormula = false;
};

class StudyHost : public CWnd {
public:
    std::vector<XWindow*> panes;
    std::vector<PostedMessage> posted;

    // Routed through the window's own message handling, as the user's input arrives.
    void Move(POINT p) { SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y)); }
    void Press(POINT p) { SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    void Release(POINT p) { SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y)); }
    void Drag(POINT from, POINT to) {
        Move(from);
        Press(from);
        Move(to);
        Release(to);
    }
    void Key(UINT key) { SendMessage(WM_KEYDOWN, key, 0); }
    // Delivers what was posted.
    std::vector<PostedMessage> Delivered() {
        qen::winui::testing::Pump();
        return posted;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override {
        if (message != QEN_XWM_XMESSAGE) return CWnd::WindowProc(message, wp, lp);
        auto* msg = reinterpret_cast<XMessage*>(lp);
        PostedMessage seen;
        seen.code = msg->GetCode();
        for (int i = 0; i < msg->GetParamCount(); ++i) {
            const std::string& name = msg->GetParam(i)->GetName();
            if (const auto* s = msg->GetParamAs<XMsgParamSymbol>(i)) seen.symbol = s->GetValue();
            if (const auto* d = msg->GetParamAs<XMsgParamDate>(i); d && name == "Date") seen.date = d->GetValue().get_date();
            if (const auto* h = msg->GetParamAs<XMsgParamUShort>(i); h && name == "HisType") seen.historyType = h->GetValue();
            if (const auto* t = msg->GetParamAs<XMsgParamString>(i); t && name == "TA") seen.formula = t->GetValue(), seen.hasFormula = true;
        }
        posted.push_back(seen);
        msg->Release();
        return 0;
    }
    void OnPaint() override {
        CPaintDC dc(this);
        for (XWindow* pane : panes) pane->Draw(&dc);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnMouseMove(UINT flags, CPoint p) override { Forward(&XWindow::OnMouseMove, flags, p); }
    void OnLButtonDown(UINT flags, CPoint p) override { Forward(&XWindow::OnLButtonDown, flags, p); }
    void OnLButtonUp(UINT flags, CPoint p) override { Forward(&XWindow::OnLButtonUp, flags, p); }
    void OnLButtonDblClk(UINT flags, CPoint p) override { Forward(&XWindow::OnLButtonDblClk, flags, p); }
    void OnRButtonUp(UINT flags, CPoint p) override { Forward(&XWindow::OnRButtonUp, flags, p); }
    void OnKeyDown(UINT key, UINT, UINT) override {
        if (!panes.empty() && panes.front()->OnKeyDown(key)) Repaint();
    }

private:
    void Repaint() {
        Invalidate(FALSE);
        UpdateWindow();
    }
    // Every pane hears the mouse (a drag may leave the pane it started in); a repaint when one
    // took it.
    void Forward(int (XWindow::*handler)(UINT, int, int), UINT flags, CPoint p) {
        bool taken = false;
        for (XWindow* pane : panes) taken = (pane->*handler)(flags, p.x, p.y) != 0 || taken;
        if (taken) Repaint();
    }
};

}  // namespace chart_test
