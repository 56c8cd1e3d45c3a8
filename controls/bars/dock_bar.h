// CSDockBar: the frame's dock bar along one edge, optionally painted in a solid colour. A frame
// that gives its dock bars a colour creates them with the bare alignment style: no borders.
#pragma once

#include "controls/bars/bar_color.h"
#include "platform/winui/frame.h"

class CSDockBar : public CDockBar {
    DECLARE_DYNAMIC(CSDockBar)

public:
    CSDockBar() : CDockBar(FALSE) {}

    void SetBkColorEx(COLORREF color) { m_clrBk = color; }
    COLORREF GetBkColorEx() const { return m_clrBk; }

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;

    COLORREF m_clrBk = kBarColorNone;
};
