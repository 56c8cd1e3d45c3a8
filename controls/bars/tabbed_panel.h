// CSTabbedPanel: the one-row strip of text buttons above or below a view, exactly one of them
// selected. Two arrows scroll a row that does not fit; in the fixed mode every button shows and
// the strip can size itself to them. The strip never acts on a button: it tells its parent
// (WM_NOTIFY, synchronously) and the parent does the work. Buttons, arrows and the background
// may be skinned with bitmaps.
#pragma once

#include "platform/winui/imagelist.h"
#include "platform/winui/winui.h"

#include <memory>
#include <vector>

// Style bits (the low word of the window style).
constexpr DWORD TPS_BORDER = 0x0001;        // a border, border-width lines thick
constexpr DWORD TPS_FIXEDBUTTONS = 0x0002;  // no arrows, no scrolling
constexpr DWORD TPS_DIVIDER = 0x0004;       // divider lines between buttons
constexpr DWORD TPS_BOLDACTIVE = 0x0008;    // the selected caption in the bold font
constexpr DWORD TPS_ARROWSLEFT = 0x0010;    // both arrows at the left end
constexpr DWORD TPS_ARROWSRIGHT = 0x0020;   // both arrows at the right end
constexpr DWORD TPS_BOTTOM = 0x0040;        // below the view: button skin and pop-up mark upside down
constexpr DWORD TPS_FITWIDTH = 0x0080;      // fixed mode: buttons stretched to the client width
constexpr DWORD TPS_BOLDINACTIVE = 0x0100;  // the other captions in the bold font

// Notification codes.
constexpr UINT TPN_SELCHANGE = 1;       // action 0 deselected, 1 selected
constexpr UINT TPN_ITEMADDED = 3;       // action 2
constexpr UINT TPN_ITEMDELETED = 4;     // action 3
constexpr UINT TPN_LAYOUTCHANGED = 5;   // a plain NMHDR
constexpr UINT TPN_POPUP = 6;           // tagTPPOPUPNOTIFY

// Hit codes of the arrows.
constexpr int TPHT_LEFTARROW = 0x8001;
constexpr int TPHT_RIGHTARROW = 0x8002;

// A button as exchanged with the parent: the command id and up to 32 UTF-16 units of caption,
// zero-terminated only when shorter.
struct tagTPTABINFO {
    UINT nCmdId;
    WCHAR szText[32];
};
static_assert(sizeof(tagTPTABINFO) == 68);

// The caption of a record, read within its 32 units.
CString GetTabInfoText(const tagTPTABINFO& info);
// The record of a command id and a caption cut to 32 units.
tagTPTABINFO MakeTabInfo(UINT id, const CString& caption);

// Codes 1, 3 and 4.
struct tagTPNOTIFY {
    NMHDR hdr;
    int nIndex;
    int nAction;
    tagTPTABINFO info;
};

// Code 6: a pop-up button was clicked. The parent shows its menu and may fill `answer`; a
// non-zero answer id selects the button with that choice.
struct tagTPPOPUPNOTIFY {
    NMHDR hdr;
    int nIndex;
    tagTPTABINFO info;
    RECT rcButton;  // client coordinates, with the skin edges
    tagTPTABINFO answer;
};

class CSTabbedPanel : public CWnd {
    DECLARE_DYNAMIC(CSTabbedPanel)

public:
    static constexpr LPCTSTR CLASSNAME = L"TabbedPanel_$A";

    CSTabbedPanel();
    ~CSTabbedPanel() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_VISIBLE);
    void SizeToContent();
    int GetProperCtrlHeight() const;

    // ---- buttons ----
    // The new index, or -1 when a button has that command id.
    int AddButtonEx(const tagTPTABINFO& info, int image, BOOL popup);
    int AddButtonEx(UINT id, LPCTSTR caption, int image, BOOL popup);
    int AddButton(const tagTPTABINFO& info, int image);
    int AddButton(UINT id, LPCTSTR caption, int image);
    void DeleteButton(int index);
    void DeleteAllButton();
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    int FindButtonIndex(UINT id) const;
    BOOL GetButtonCmdId(int index, UINT& id) const;
    BOOL GetButtonInfo(int index, UINT& id, CString& caption) const;
    BOOL IsPopupButton(int index) const;
    // The button under a point (client coordinates), -1 for none (the arrows included).
    int HitTestItem(CPoint pt) const;
    BOOL IsPtInButtonArea(CPoint pt) const { return m_rcButtons.PtInRect(pt); }

    // ---- selection ----
    void SetSelectedIndex(int index, BOOL redraw = TRUE);
    int GetSelectedIndex() const { return m_nSel; }
    // Selects without notifying.
    void SetSelectedState(int index);
    void SetSelectedCmdId(UINT id);
    // 0 with nothing selected; for a pop-up button, the id of the choice made for it.
    UINT GetSelectedCmdId() const;
    void SetSelectedPopupItem(int index, const tagTPTABINFO& item, BOOL redraw = TRUE);
    UINT GetSelectedPopupCmdId() const { return m_popupItem.nCmdId; }
    void GetSelectedPopupItemInfo(tagTPTABINFO& info) const { info = m_popupItem; }
    BOOL EnsureVisible(int index, BOOL redraw = TRUE);

    // ---- appearance ----
    void SetBackgroundColor(COLORREF c) { m_crBackground = c; }
    void SetBorderColor(COLORREF c) { m_crBorder = c; }
    void SetActiveTextColor(COLORREF c) { m_crActiveText = c; }
    void SetActiveTextHoverColor(COLORREF c) { m_crActiveTextHover = c; }
    void SetActiveTextShadowColor(COLORREF c) { m_crActiveTextShadow = c; }
    void SetInactiveTextColor(COLORREF c) { m_crInactiveText = c; }
    void SetInactiveTextHoverColor(COLORREF c) { m_crInactiveTextHover = c; }
    void SetInactiveTextShadowColor(COLORREF c) { m_crInactiveTextShadow = c; }
    void SetDownBackgroundColor(COLORREF c) { m_crDownBackground = c; }
    void SetArrowTagColor(COLORREF c) { m_crArrowTag = c; }
    void SetArrowTagHoverColor(COLORREF c) { m_crArrowTagHover = c; }
    void SetArrowTagDisabledColor(COLORREF c) { m_crArrowTagDisabled = c; }
    void SetLeftMarginWidth(int width) { m_nLeftMargin = width; }
    void SetBorderWidth(int width);
    void SetDividerWidth(int width);
    int GetBorderWidth() const { return m_nBorderWidth; }
    int GetDividerWidth() const { return m_nDividerWidth; }
    void SetHorzPadWidthOfButtonText(int left, int right);
    void EnableActiveTextShadow(BOOL on);
    void EnableInactiveTextShadow(BOOL on);

    // ---- skins, from a bitmap resource or a file; FALSE when it cannot be loaded ----
    // Five states stacked: normal, under the mouse, selected, selected under the mouse, unused.
    // The edges say how far a button reaches beyond its text on each side. `transparent`:
    // 0xFF000000 takes the top-left pixel's colour, 0xFFFFFFFF leaves every pixel opaque.
    BOOL SetButtonBitmap(LPCTSTR resource, int left_edge, int right_edge, COLORREF transparent);
    BOOL SetButtonBitmapFile(LPCTSTR path, int left_edge, int right_edge, COLORREF transparent);
    // Both arrows side by side in five states: normal, under the mouse, pressed, pressed under
    // the mouse, disabled.
    BOOL SetArrowBitmap(LPCTSTR resource, COLORREF transparent);
    BOOL SetArrowBitmapFile(LPCTSTR path, COLORREF transparent);
    // Modes: 1 tiled, 2 stretched, 3 at the right end, 4 at the left end, 5 cut in two; other: 1:1.
    BOOL SetTabBkBitmap(LPCTSTR resource, int mode);
    BOOL SetTabBkBitmapFile(LPCTSTR path, int mode);
    BOOL SetButtonImages(LPCTSTR resource, int cx, int cy, COLORREF mask);
    BOOL SetButtonImagesFile(LPCTSTR path, int cx, int cy, COLORREF mask);
    // The mark after a pop-up button's caption, painted in the caption's colour.
    BOOL SetPopflagBitmap(LPCTSTR resource, COLORREF transparent);
    BOOL SetPopflagBitmapFile(LPCTSTR path, COLORREF transparent);

    // Stretches the source rectangle to the destination where the mask is 0 and leaves the
    // destination where it is 1.
    static void DrawMaskedBitmap(CDC* dest, const CRect& dest_rect, CDC* src, const CRect& src_rect, CBitmap* mask);

protected:
    struct Button {
        UINT id = 0;
        CString caption;
        int width = 0;
        int image = -1;
        BOOL popup = FALSE;
    };
    // Buttons are shared so that one can be found again by identity after the parent, notified
    // synchronously, has changed the strip.
    using ButtonPtr = std::shared_ptr<Button>;

    // The CBitmap forms of the skin setters; a taken bitmap is detached from the caller's object.
    BOOL SetButtonBitmap(CBitmap* bitmap, int left_edge, int right_edge, COLORREF transparent);
    BOOL SetArrowBitmap(CBitmap* bitmap, COLORREF transparent);
    BOOL SetTabBkBitmap(CBitmap* bitmap, int mode);
    BOOL SetButtonImages(CBitmap* bitmap, int cx, int cy, COLORREF mask);
    BOOL SetPopflagBitmap(CBitmap* bitmap, COLORREF transparent);

    virtual void OnDraw(CDC* dc);
    BOOL HasStyle(DWORD style) const;
    LRESULT SendTpItemNotify(UINT code, int index, int action, const tagTPTABINFO& info);
    void DrawFrame(CDC* dc);
    void DrawButton(CDC* dc, int index);
    void DrawButtonRect(CDC* dc, const CRect& rect, int index);
    void DrawArrowButton(CDC* dc, int which);
    void DrawArrowTag(CDC* dc, int x, int y, COLORREF color, int which);
    void DrawDividerLine(CDC* dc, int x);

    // ---- layout ----
    void RecalcLayout(BOOL reposition);
    void FitButtonsToControlWidth();
    void RecalcPosition();
    BOOL GetButtonRect(int index, CRect& rect, BOOL with_edges) const;
    int GetPointIndex(CPoint pt) const;
    BOOL PointTestMask(const CRect& rect, CPoint pt) const;
    // Moves the first visible button until `index` is wholly in view; TRUE when the row moved.
    BOOL ScrollButtonIntoView(int index);
    void UpdateLRArrowState(BOOL draw_now);
    void Repaint();
    // Widths, positions, the fixed-mode size and a repaint after a change of skin.
    void AfterSkinChange(BOOL notify_layout);
    // Turns the button skin's bands, its mask and the pop-up mark upside down (twice restores them).
    void FlipBottomSkins();

    int IndexOf(const ButtonPtr& button) const;
    tagTPTABINFO InfoOf(const Button& button) const { return MakeTabInfo(button.id, button.caption); }
    bool IsFixed() const { return (m_dwStyle & TPS_FIXEDBUTTONS) != 0; }

    void PreSubclassWindow() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnMouseLeave() override;
    void OnStyleChanged(int type, LPSTYLESTRUCT ss) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

    DWORD m_dwStyle = 0;
    std::vector<ButtonPtr> m_buttons;
    int m_nSel = -1;
    tagTPTABINFO m_popupItem{};
    int m_nFirstVisible = 0;
    int m_nHover = -1;
    bool m_bTracking = false;
    bool m_bPressed = false;
    int m_nLeftArrowState = 0;   // 0 normal, 1 pressed, 2 disabled
    int m_nRightArrowState = 0;
    UINT_PTR m_nRepeatTimer = 0;
    CRect m_rcButtons;
    CRect m_rcLeftArrow;
    CRect m_rcRightArrow;
    HFONT m_hFont = nullptr;  // not owned
    CFont m_fontBold;

    int m_nBorderWidth = 1;
    int m_nDividerWidth = 1;
    int m_nLeftPad = 12;
    int m_nRightPad = 12;
    int m_nLeftMargin = 0;
    int m_nArrowWidth = 16;

    CBitmap m_bmpButton, m_bmpButtonMask;
    int m_nButtonSkinWidth = 0, m_nButtonStateHeight = 0, m_nLeftEdge = 0, m_nRightEdge = 0;
    CBitmap m_bmpArrow, m_bmpArrowMask;
    int m_nArrowSkinWidth = 0, m_nArrowStateHeight = 0;
    CBitmap m_bmpBackground;
    int m_nBkWidth = 0, m_nBkHeight = 0, m_nBkMode = 0;
    CImageList m_images;
    int m_nImageWidth = 0, m_nImageHeight = 0;
    CBitmap m_bmpPopflag;
    int m_nPopflagWidth = 0, m_nPopflagHeight = 0;

    BOOL m_bActiveShadow = TRUE;
    BOOL m_bInactiveShadow = FALSE;

    COLORREF m_crBackground = RGB(96, 96, 96);
    COLORREF m_crBorder = RGB(192, 192, 192);
    COLORREF m_crActiveText = RGB(48, 48, 48);
    COLORREF m_crActiveTextHover = RGB(0, 0, 0);
    COLORREF m_crActiveTextShadow = RGB(255, 255, 255);
    COLORREF m_crInactiveText = RGB(200, 200, 200);
    COLORREF m_crInactiveTextHover = RGB(232, 232, 232);
    COLORREF m_crInactiveTextShadow = RGB(128, 128, 128);
    COLORREF m_crDownBackground = RGB(160, 160, 160);
    COLORREF m_crArrowTag = RGB(224, 224, 224);
    COLORREF m_crArrowTagHover = RGB(255, 255, 255);
    COLORREF m_crArrowTagDisabled = RGB(112, 112, 112);
};
