// CToolBar: a control bar that is a tool bar control, docked along a frame's edge like any bar.
// Its buttons carry command ids and are enabled and checked at idle time by the frame's update
// handlers; their clicks go to the frame as commands.
#pragma once

#include "platform/winui/commonctrls.h"
#include "platform/winui/frame.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/menu.h"

constexpr UINT ID_SEPARATOR = 0;
// A button's style word: the TBSTYLE_ bits below, its state bits above (enabled inverted).
constexpr UINT TBBS_BUTTON = TBSTYLE_BUTTON, TBBS_SEPARATOR = TBSTYLE_SEP, TBBS_CHECKBOX = TBSTYLE_CHECK,
               TBBS_GROUP = TBSTYLE_GROUP, TBBS_CHECKGROUP = TBSTYLE_CHECKGROUP, TBBS_DROPDOWN = TBSTYLE_DROPDOWN,
               TBBS_AUTOSIZE = TBSTYLE_AUTOSIZE, TBBS_NOPREFIX = TBSTYLE_NOPREFIX,
               TBBS_CHECKED = MAKELONG(0, TBSTATE_CHECKED), TBBS_INDETERMINATE = MAKELONG(0, TBSTATE_INDETERMINATE),
               TBBS_HIDDEN = MAKELONG(0, TBSTATE_HIDDEN), TBBS_PRESSED = MAKELONG(0, TBSTATE_PRESSED),
               TBBS_DISABLED = MAKELONG(0, TBSTATE_ENABLED), TBBS_WRAPPED = MAKELONG(0, TBSTATE_WRAP);

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // `ctrl_style`: the tool bar control's TBSTYLE_ bits; `borders`: the bar's margins.
    BOOL CreateEx(CWnd* parent, DWORD ctrl_style = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);

    // The buttons, sizes and images of a tool bar resource (resource.h): buttons 7 pixels larger
    // than their images. False when the resource or its bitmap is missing.
    BOOL LoadToolBar(UINT id);
    // The button images from a bitmap resource, one image wide per button in a row; light grey
    // (the button face of the resource bitmaps) is transparent.
    BOOL LoadBitmap(UINT id);

    void SetSizes(SIZE button, SIZE image);
    void SetHeight(int height) { m_nHeight = height; }
    // One button per id (ID_SEPARATOR for a gap), taking the images in turn; null ids give
    // `count` empty buttons to be set one by one.
    BOOL SetButtons(const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    int GetCount() const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    BOOL SetButtonText(int index, LPCTSTR text);
    CString GetButtonText(int index) const;
    // The bar as its tool bar control (the same window).
    CToolBarCtrl& GetToolBarCtrl() const;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnBarStyleChange(DWORD old_style, DWORD new_style) override;
    // The button under a client point, or -1: a press elsewhere drags the bar.
    int HitButton(CPoint point) const;

    int m_nHeight = -1;  // the bar's fixed height, or -1 to follow the buttons

private:
    mutable CToolBarCtrl m_ctrl;  // the same window seen as its control; never owns it
    CImageList m_images;          // the loaded bitmap's images
    CSize m_sizeImage{16, 15};
    void set_orientation(BOOL horz);
};

// Updates one tool bar button from a command's update handler.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetText(LPCTSTR) override {}
};
