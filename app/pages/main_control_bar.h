// The navigation bar at the left of each main frame: a head strip with the collapse button, then
// a column of image buttons, one per page or function. A click posts the button's command id to
// the frame as a "Command" message; checkable buttons show the current page. Collapsed it is a
// strip of icons 29 pixels wide, expanded (60 pixels) it shows each caption beside its icon.
#pragma once

#include "platform/winui/frame.h"

#include <memory>
#include <string>
#include <vector>

class CxImage;
class CUiTipCtrl;

class CMainControlBar : public CControlBar {
public:
    struct _BarButton {
        int id = 0;
        CString caption, tip;
        std::shared_ptr<CxImage> normal, hot;
        CRect rect{0, 0, 0, 0};
        bool checkable = false;
        int state = 0;  // 0 normal, 1 hot, 2 checked
    };

    static constexpr int kHeadHeight = 36;
    static constexpr int kCollapsedWidth = 29;
    static constexpr int kExpandedWidth = 60;
    static constexpr int kButtonHeight = 36;

    CMainControlBar();
    ~CMainControlBar() override;

    virtual BOOL Create(LPCTSTR title, CWnd* parent, UINT id, DWORD style);
    bool AddButton(int id, const CString& caption, const CString& tip, const std::wstring& normal,
                   const std::wstring& hot, bool checkable);
    void SetButtonImages(int id, const std::wstring& normal, const std::wstring& hot);
    void SetFoldImages(const std::wstring& expanded, const std::wstring& collapsed);
    void CheckButton(int id);
    void UncheckAll();
    void SetHeadBkColor(COLORREF c) { m_headBk = c; }
    void SetBkColor(COLORREF c) { m_bk = c; }
    void SetHotBkColor(COLORREF c) { m_hotBk = c; }
    void SetTextColor(COLORREF c) { m_text = c; }
    void SetHotTextColor(COLORREF c) { m_hotText = c; }
    void SetExtraColor(COLORREF c) { m_extra = c; }

    bool IsExpanded() const { return m_expanded; }
    // The button of the id, null when there is none (the collapse button has id 0).
    const _BarButton* FindButton(int id) const;
    const _BarButton& GetFoldButton() const { return *m_fold; }
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnEnable(BOOL enable) override;

private:
    void RefreshFoldButton();
    void DrawButton(CDC& dc, const _BarButton& b) const;
    int Width() const { return m_expanded ? kExpandedWidth : kCollapsedWidth; }

    bool m_expanded = true;
    COLORREF m_headBk = RGB(62, 70, 88), m_bk = RGB(49, 57, 70), m_hotBk = RGB(37, 44, 54);
    COLORREF m_text = RGB(156, 156, 156), m_hotText = RGB(156, 156, 156), m_extra = 0;
    std::shared_ptr<_BarButton> m_fold;
    std::vector<std::shared_ptr<_BarButton>> m_buttons;
    std::unique_ptr<CUiTipCtrl> m_tip;
    std::wstring m_foldExpanded, m_foldCollapsed;
    bool m_tracking = false;
};
