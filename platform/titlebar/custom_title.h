// The drawn title bar of a frame: one band at the top of the frame's non-client area that holds,
// from the left, the caption text, the menu bar, the tool buttons (an image, or a text in four
// colours; separators; check states), then from the right the caption buttons (minimise,
// maximise, close), the quick buttons and the page text. Parts that do not fit the band's width
// leave it for an overflow button that lists them (title_band_layout.h). It stands in front of
// the frame's own window procedure: a press on a menu item opens its pop-up with the frame as
// owner, a tool or quick button sends its command id to the frame as WM_COMMAND, the overflow
// button opens a pop-up of what left the band (menus as their pop-ups, buttons as commands), and
// the free caption drags the window.
#pragma once

#include "platform/titlebar/title_band_layout.h"
#include "platform/winui/wnd.h"

#include <memory>
#include <string>
#include <vector>

class CxImage;

class CCustomTitle {
public:
    // What a point of the band hits.
    struct Hit {
        enum Kind { None, Caption, MenuItem, ToolButton, QuickButton, Overflow, MinButton, MaxButton, CloseButton } kind = None;
        int index = -1;
    };

    CCustomTitle();
    ~CCustomTitle();
    CCustomTitle(const CCustomTitle&) = delete;
    CCustomTitle& operator=(const CCustomTitle&) = delete;

    // Takes over the frame's caption; non-zero on success. The two values are kept for the
    // caller's use (no meaning here).
    BOOL SubClassWnd(CWnd* frame, int reserved1, int reserved2);
    BOOL IsSubClassed() const { return m_frame != nullptr; }
    // Gives the frame back its own procedure.
    void UnSubClass();

    void SetMX_NCTITLE(int height);
    int GetMX_NCTITLE() const { return m_height; }
    void SetMenuLeftMargin(int margin) { m_menuLeft = margin; }
    void SetToolBarLeftMargin(int margin) { m_toolLeft = margin; }
    // Negative values take the defaults (8 from the left, centred vertically).
    void SetCaptionTextMargin(int left, int bottom) { m_captionLeft = left, m_captionBottom = bottom; }
    void SetCaptionText(const CString& text) { m_captionText = text; m_ownCaption = true; }
    // Empty path: no image. Mode is kept for callers (the image is stretched over the band).
    void SetCaptionBkImage(const std::wstring& path, int mode);
    void SetToolBarBkImage(const std::wstring& path);
    void SetMenuTextColor(COLORREF normal, COLORREF hot, COLORREF pressed);
    void SetCaptionTextColor(COLORREF color) { m_captionColor = color; }

    int GetToolButtonCount() const { return static_cast<int>(m_tools.size()); }
    void AddToolSeparator(COLORREF color);
    void SetToolSeparatorColor(COLORREF color);
    void AddToolButton(UINT id, const CString& tip, const std::wstring& image_path);
    void AddToolButton(UINT id, const CString& name, const CString& tip, COLORREF normal, COLORREF hot,
                       COLORREF pressed, COLORREF checked);
    void SetToolButtonTextColor(COLORREF normal, COLORREF hot, COLORREF pressed, COLORREF checked);
    void UncheckAllToolButton();
    void CheckToolButton(UINT id);
    bool IsToolButtonChecked(UINT id) const;

    void RemoveAllQuickButtons();
    void AddQuickButton(UINT id, const CString& name, const CString& tip, COLORREF normal, COLORREF hot,
                        COLORREF pressed, COLORREF checked);
    int GetQuickButtonCount() const { return static_cast<int>(m_quicks.size()); }

    void SetPageInfoText(const CString& text) { m_pageText = text; }
    const CString& GetPageInfoText() const { return m_pageText; }
    const CString& GetCaptionText() const { return m_captionText; }

    // The menu belongs to the title bar from here on (destroyed with it or by the next SetMenu).
    void SetMenu(HMENU menu);
    HMENU GetMenu() const { return m_menu; }

    // Redraws the band.
    void RefreshFrame();

    // Where the parts are at the window's present width, in window coordinates (for input and
    // tests); an empty rectangle for a part that is in the overflow or does not show.
    CRect GetBandRect() const;
    CRect GetMenuItemRect(int index) const;
    CRect GetToolButtonRect(UINT id) const;
    CRect GetQuickButtonRect(UINT id) const;
    CRect GetOverflowButtonRect() const;
    Hit HitTest(CPoint window_point) const;

private:
    struct Button {
        UINT id = 0;  // 0: a separator
        CString name, tip;
        std::shared_ptr<CxImage> image;
        COLORREF colors[4] = {0, 0, 0, 0};  // normal, hot, pressed, checked
        bool checked = false;
    };

    bool OnMessage(UINT message, WPARAM wp, LPARAM lp, LRESULT& result);
    // The caption's text: the one set, else the frame's window text.
    CString CaptionText() const;
    void Layout() const;
    void Paint();
    void Press(const Hit& hit);
    // The pop-up of the parts that left the band (custom_title_overflow.cpp).
    void ShowOverflowMenu();
    CPoint ToWindow(LPARAM screen_lp) const;

    CWnd* m_frame = nullptr;
    int m_height = 31;
    int m_menuLeft = 0, m_toolLeft = 0, m_captionLeft = -1, m_captionBottom = -1;
    CString m_captionText, m_pageText;
    bool m_ownCaption = false;
    std::shared_ptr<CxImage> m_captionImage, m_toolImage;
    COLORREF m_menuColors[3] = {RGB(200, 200, 200), RGB(255, 255, 255), RGB(255, 200, 0)};
    COLORREF m_captionColor = RGB(230, 230, 230);
    COLORREF m_background = RGB(36, 40, 48);
    std::vector<Button> m_tools, m_quicks;
    HMENU m_menu = nullptr;
    Hit m_hot;
    // Filled by Layout from the window's current size.
    mutable qen::titlebar::band_layout m_layout;
};
