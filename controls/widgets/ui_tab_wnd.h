// CUiTabWnd: a self-drawn row of closable text tabs. Tabs that do not fit shrink to an
// abbreviated width, and when even those overflow a button at the right end lists every tab in
// a pop-up menu. The parent hears of every selection, addition and deletion through WM_NOTIFY
// and may veto a deletion.
#pragma once

#include "controls/widgets/ui_tip_ctrl.h"
#include "platform/winui/atlimage.h"
#include "platform/winui/winui.h"

#include <memory>
#include <vector>

class CUiTab {
public:
    virtual ~CUiTab() = default;
    UINT id = 0;
    CRect rect;
    CString text;
    bool closable = true;
    CImage image;
    DWORD data = 0;
};

// What the strip sends with WM_NOTIFY; `hdr.code` is one of the UTN_ codes.
struct UiTabNotify {
    NMHDR hdr;
    int index;
    int action;
};
constexpr UINT UTN_SELCHANGE = 1;   // index: the new selection; action 1
constexpr UINT UTN_TABADDED = 2;    // index: the new tab; action 2
constexpr UINT UTN_TABDELETING = 3; // index: the tab; action 3; a non-zero answer keeps the tab
constexpr UINT UTN_TABDELETED = 4;  // index: the former index; action 3

class CUiTabWnd : public CWnd {
    DECLARE_DYNCREATE(CUiTabWnd)

public:
    CUiTabWnd();
    ~CUiTabWnd() override;

    BOOL Create(CWnd* parent, UINT id, const RECT& rect, DWORD style);

    void SetBkColor(COLORREF c) { bkColor = c; }
    void SetNormalBkColor(COLORREF c) { normalBkColor = c; }
    void SetSelBkColor(COLORREF c) { selBkColor = c; }
    void SetBorderColor(COLORREF c) { borderColor = c; }
    void SetTextColor(COLORREF c) { textColor = c; }
    void SetHoverTextColor(COLORREF c) { hoverTextColor = c; }
    void SetSelTextColor(COLORREF c) { selTextColor = c; }
    // Each image is a strip of two square frames: normal, then under the mouse.
    void SetCloseBtnImage(const wchar_t* path);
    void SetPopMenuBtnImage(const wchar_t* path);

    // The new tab's index, or -1 when a tab has that id (which `select` then selects silently).
    int AddTab(UINT id, const CString& text, bool closable, bool select, const wchar_t* imagePath);
    bool DeleteTab(int index);
    void DeleteAll();
    void SetSel(int index);
    int GetSel() const { return sel; }
    bool IsSel(int index) const { return IsValidIndex(index) && index == sel; }
    int GetTabCount() const { return static_cast<int>(tabs.size()); }
    UINT GetTabID(int index) const;
    int GetTabIndex(UINT id) const;
    void SetTabText(int index, const CString& text);
    CString GetTabText(int index);
    void SetTabImage(int index, const wchar_t* path);
    void SetTabData(int index, DWORD data);
    DWORD GetTabData(int index) const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    bool IsValidIndex(int index) const { return index >= 0 && index < GetTabCount(); }
    std::shared_ptr<CUiTab> GetTab(int index) const;
    // The tab's current index (-1 when it is gone): the parent may change the strip while it is
    // being notified, so indexes are found again afterwards.
    int IndexOf(const std::shared_ptr<CUiTab>& tab) const;
    LRESULT Notify(UINT code, int index, int action);
    void InitMemDC();
    void ReleaseMemDC();

    virtual int RecalcTabSize(int index, bool abbreviated);
    virtual CRect RecalcTabClose(int index);
    virtual CRect RecalcPopMenu();
    virtual void RecalcLayout();
    virtual void Draw(CDC* dc);
    virtual void DrawTabs(CDC* dc);
    virtual void DrawPosMenuBtn(CDC* dc);
    // 3 the pop-menu button, 2 a close button, 1 a tab (its index in `index`), 0 nothing.
    virtual int HitTest(const CPoint& pt, int& index);
    virtual void PopMenu();
    virtual void ShowTip(const CRect& rect, const CString& text);
    virtual void HideTip();

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnEnable(BOOL enable) override;

    COLORREF bkColor = 0;
    COLORREF normalBkColor = 0;
    COLORREF selBkColor = 0;
    COLORREF borderColor = RGB(100, 100, 100);
    COLORREF textColor = RGB(255, 255, 255);
    COLORREF hoverTextColor = RGB(255, 255, 255);
    COLORREF selTextColor = RGB(255, 255, 255);
    int textMargin = 6;
    CImage closeImage;
    CImage menuImage;
    CRect tabArea;
    CRect menuArea;
    CPoint mousePoint;
    int sel = -1;
    std::vector<std::shared_ptr<CUiTab>> tabs;
    CDC memDC;
    CBitmap memBitmap;
    CBitmap* memOldBitmap = nullptr;
    CFont* memOldFont = nullptr;
    CUiTipCtrl tip;

private:
    // Places the tabs edge to edge from the area's left (abbreviated or not); answers the right end.
    int PlaceFromLeft(bool abbreviated);
    void PlaceRightToLeft();
    void KeepSelectionInView(const CRect& old_sel);
};
