// "绘图工具": the floating palette of drawing tools. Thirty buttons in rows of four; a click
// posts the owner a "Command" message with the tool's command id and keeps the button pressed
// until the owner releases it; a tip names the tool under the mouse. It draws nothing itself.
#pragma once

#include "platform/winui/dialog.h"
#include "platform/winui/toolbar.h"

#include <memory>

class CSTipWnd;

class CDrawToolDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 151;
    static constexpr UINT kToolBar = 152;
    // The palette's command range; 6027 (closed) has no button.
    enum : UINT {
        kFirstCommand = 6001,
        kSelect = 6001,
        kDeleteAll = 6021,
        kHideDrawings = 6024,
        kKeepPen = 6025,
        kClosed = 6027,
        kLastCommand = 6100,
    };
    static constexpr UINT_PTR kTipTimer = 1;
    static constexpr UINT kTipMilliseconds = 500;

    explicit CDrawToolDlg(CWnd* owner);
    ~CDrawToolDlg() override;

    // Top-left in the palette's client coordinates before it is first placed; set before Create.
    void SetPosition(int x, int y) { m_x = x; m_y = y; }
    // Every button but "隐藏自画线" is enabled or disabled.
    void EnableTools(bool enable);
    // Every button loses its pressed state; the owner is told that no tool is selected.
    void ReleaseTools();

    bool IsKeepPen() const { return m_keepPen != 0; }
    UINT GetCurrentTool() const { return m_currentTool; }
    CToolBar& GetToolBar() { return m_toolBar; }
    CSTipWnd& GetTipWnd() { return *m_tipWnd; }
    // The text of the tip last shown.
    const CString& GetTipText() const { return m_tipText; }

    BOOL PreTranslateMessage(MSG* msg) override;
    // The inspection socket's question for the rows: a row a button, its tip and its place on the
    // screen ("x y w h"), in button order.
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;
    void OnShowWindow(BOOL show, UINT status) override;

private:
    void PressButton(UINT id);
    // True when the toolbar point is over a button.
    bool ShowTip(CPoint point);
    void PostToOwner(UINT command) const;

    int m_x = 0, m_y = 0;
    CToolBar m_toolBar;
    std::unique_ptr<CSTipWnd> m_tipWnd;
    CString m_tipText;  // the text the visible tip shows
    int m_keepPen = 0;
    UINT m_currentTool = 0;
    CWnd* m_owner;
};

// The tip text of a tool's command id; null for ids without a button.
LPCTSTR DrawToolTip(UINT command);
