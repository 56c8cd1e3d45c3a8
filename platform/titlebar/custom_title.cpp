/*
 * Reserves a strip at the top of a frame's window, paints it and handles the mouse there, all
 * through a message hook on the frame. OnMessage is the way in: it shrinks the client area, then
 * sends painting to Paint, pointer positions to HitTest and presses to Press. These share
 * m_layout, which Layout rebuilds from the button lists, the menu and the window size, so entry i
 * of a layout list belongs to entry i of its source list. Apart from SetMX_NCTITLE on a hooked
 * frame, the setters only store values; a caller shows them with RefreshFrame.
 */
#include "platform/titlebar/custom_title.h"

#include "platform/image/ximage.h"
#include "platform/winui/menu.h"
#include "platform/winui/probe.h"

#include <algorithm>

namespace {

// Paint draws a separator as a line one pixel wide at left + 4, which leaves four free pixels on
// either side of it.
constexpr int kSeparatorWidth = 9;
constexpr int kImageButtonWidth = 28;

CSize text_size(CDC& dc, const CString& text)
{
    return text.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(text);
}

// Null stands for "no image", for an empty path and a failed load alike. A button left without an
// image is measured and drawn by its name instead.
std::shared_ptr<CxImage> load_image(const std::wstring& path)
{
    if (path.empty()) return nullptr;
    auto image = std::make_shared<CxImage>();
    if (!image->Load(path.c_str())) return nullptr;
    return image;
}

// The buffer starts zeroed, so a failed call gives an empty title. The ampersands go because Paint
// draws with DT_NOPREFIX and Layout must measure the same text that is drawn.
CString menu_text(HMENU menu, int position)
{
    wchar_t buf[128] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), buf, 127, MF_BYPOSITION);
    CString text(buf);
    text.Remove(L'&');
    return text;
}

}  // namespace

CCustomTitle::CCustomTitle() = default;

CCustomTitle::~CCustomTitle()
{
    // The hook's lambda holds this object's address, so it must be gone before the members are.
    UnSubClass();
    if (m_menu) ::DestroyMenu(m_menu);
}

BOOL CCustomTitle::SubClassWnd(CWnd* frame, int, int)
{
    // One frame at a time: a second call fails until UnSubClass or the frame's destruction has
    // cleared m_frame.
    if (!frame || !frame->GetSafeHwnd() || m_frame) return FALSE;
    const HWND hwnd = frame->GetSafeHwnd();
    if (!qen::winui::SetWindowMessageHook(
            hwnd, [this](UINT message, WPARAM wp, LPARAM lp, LRESULT& result) { return OnMessage(message, wp, lp, result); }))
        return FALSE;
    // Set before SetWindowPos, which sends messages into the hook at once; Paint does nothing and
    // GetBandRect is empty without a frame.
    m_frame = frame;
    // The band now takes the top of the window: the client area shrinks.
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

void CCustomTitle::UnSubClass()
{
    // Makes a repeated call harmless, including the destructor's after WM_NCDESTROY has cleared
    // m_frame.
    if (!m_frame) return;
    if (::IsWindow(m_frame->GetSafeHwnd())) qen::winui::SetWindowMessageHook(m_frame->GetSafeHwnd(), {});
    m_frame = nullptr;
}

void CCustomTitle::SetMX_NCTITLE(int height)
{
    // A negative height counts as 0. With a frame attached, SWP_FRAMECHANGED brings a new
    // WM_NCCALCSIZE, the place where the height takes effect; without one the value waits for
    // SubClassWnd.
    m_height = std::max(0, height);
    if (m_frame)
        ::SetWindowPos(m_frame->GetSafeHwnd(), nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// A failed load also drops the image set before, as an empty path does.
void CCustomTitle::SetCaptionBkImage(const std::wstring& path, int) { m_captionImage = load_image(path); }
void CCustomTitle::SetToolBarBkImage(const std::wstring& path) { m_toolImage = load_image(path); }

void CCustomTitle::SetMenuTextColor(COLORREF normal, COLORREF hot, COLORREF pressed)
{
    m_menuColors[0] = normal, m_menuColors[1] = hot, m_menuColors[2] = pressed;
}

// Separators share the tool list so that they keep their place between buttons. Id 0 marks them,
// and their one colour sits in slot 0.
void CCustomTitle::AddToolSeparator(COLORREF color)
{
    Button b;
    b.colors[0] = color;
    m_tools.push_back(std::move(b));
}

void CCustomTitle::SetToolSeparatorColor(COLORREF color)
{
    for (Button& b : m_tools)
        if (b.id == 0) b.colors[0] = color;
}

// The name stays empty, so the overflow menu lists this button by its tip.
void CCustomTitle::AddToolButton(UINT id, const CString& tip, const std::wstring& image_path)
{
    Button b;
    b.id = id, b.tip = tip;
    b.image = load_image(image_path);
    m_tools.push_back(std::move(b));
}

void CCustomTitle::AddToolButton(UINT id, const CString& name, const CString& tip, COLORREF normal, COLORREF hot,
                                 COLORREF pressed, COLORREF checked)
{
    Button b;
    b.id = id, b.name = name, b.tip = tip;
    b.colors[0] = normal, b.colors[1] = hot, b.colors[2] = pressed, b.colors[3] = checked;
    m_tools.push_back(std::move(b));
}

// Leaves separators alone, since their slot 0 is the line colour set by SetToolSeparatorColor, and
// image buttons, which draw no text.
void CCustomTitle::SetToolButtonTextColor(COLORREF normal, COLORREF hot, COLORREF pressed, COLORREF checked)
{
    for (Button& b : m_tools)
        if (b.id != 0 && !b.image) b.colors[0] = normal, b.colors[1] = hot, b.colors[2] = pressed, b.colors[3] = checked;
}

void CCustomTitle::UncheckAllToolButton()
{
    for (Button& b : m_tools) b.checked = false;
}

// Checks add up: the other buttons keep theirs, so a one-of-many choice needs UncheckAllToolButton
// first. If several buttons share the id, all of them are checked.
void CCustomTitle::CheckToolButton(UINT id)
{
    for (Button& b : m_tools)
        if (b.id != 0 && b.id == id) b.checked = true;
}

// With a repeated id the first button answers; an unknown id or 0 gives false.
bool CCustomTitle::IsToolButtonChecked(UINT id) const
{
    for (const Button& b : m_tools)
        if (b.id == id && id != 0) return b.checked;
    return false;
}

void CCustomTitle::RemoveAllQuickButtons() { m_quicks.clear(); }

// The last button added stands furthest right, next to the caption buttons, and is the first quick
// button to go when room runs out.
void CCustomTitle::AddQuickButton(UINT id, const CString& name, const CString& tip, COLORREF normal, COLORREF hot,
                                  COLORREF pressed, COLORREF checked)
{
    Button b;
    b.id = id, b.name = name, b.tip = tip;
    b.colors[0] = normal, b.colors[1] = hot, b.colors[2] = pressed, b.colors[3] = checked;
    m_quicks.push_back(std::move(b));
}

void CCustomTitle::SetMenu(HMENU menu)
{
    // Setting the same handle again must not destroy it. A different handle, null included, ends
    // the old menu, so callers must not use the old one afterwards.
    if (m_menu && m_menu != menu) ::DestroyMenu(m_menu);
    m_menu = menu;
}

void CCustomTitle::RefreshFrame()
{
    // Only marks the window for repainting; WM_NCPAINT follows later, so several changes in a row
    // can share one redraw.
    if (m_frame && ::IsWindow(m_frame->GetSafeHwnd()))
        ::RedrawWindow(m_frame->GetSafeHwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Window coordinates, with the window's top left corner as 0,0: a window of 800 by 600 at 100,50
// with height 31 gives 0,0,800,31. A window lower than the band cuts it, and without a live frame
// it is empty.
CRect CCustomTitle::GetBandRect() const
{
    CRect w(0, 0, 0, 0);
    if (m_frame && ::IsWindow(m_frame->GetSafeHwnd())) {
        m_frame->GetWindowRect(&w);
        w.OffsetRect(-w.left, -w.top);
    }
    return CRect(0, 0, w.Width(), std::min<int>(m_height, w.Height()));
}

// Measures every part and lets lay_out_band place them. Nothing marks the layout as stale when a
// text, the menu or the window size changes, so each reader of m_layout has to run this first.
void CCustomTitle::Layout() const
{
    const CRect band = GetBandRect();
    CDC* dc = CDC::FromHandle(::GetDC(nullptr));
    // Must be the font Paint selects, or the texts would not fit the widths measured here.
    CFont* old = static_cast<CFont*>(dc->SelectStockObject(DEFAULT_GUI_FONT));
    auto padded = [&](const CString& text, int padding) { return text.IsEmpty() ? 0 : text_size(*dc, text).cx + padding; };

    qen::titlebar::band_parts parts;
    parts.caption_left = m_captionLeft >= 0 ? m_captionLeft : 8;
    // An empty caption or page text takes no padding either, so it claims no width; a caption 100
    // wide asks for 108.
    parts.caption = padded(CaptionText(), 8);
    parts.menu_left = m_menuLeft;
    parts.tool_left = m_toolLeft;
    parts.page = padded(m_pageText, 16);
    // A count of -1 for a failed call simply skips the loop.
    const int items = m_menu ? ::GetMenuItemCount(m_menu) : 0;
    for (int i = 0; i < items; ++i) parts.menus.push_back(text_size(*dc, menu_text(m_menu, i)).cx + 16);
    // The separator flag lets the layout drop a separator left last once the tool after it has
    // gone.
    for (const Button& b : m_tools)
        parts.tools.push_back({b.id == 0 ? kSeparatorWidth : b.image ? kImageButtonWidth : text_size(*dc, b.name).cx + 14, b.id == 0});
    for (const Button& b : m_quicks) parts.quicks.push_back(text_size(*dc, b.name).cx + 16);
    dc->SelectObject(old);
    ::ReleaseDC(nullptr, dc->GetSafeHdc());
    m_layout = qen::titlebar::lay_out_band(band, parts);
}

CString CCustomTitle::CaptionText() const
{
    CString text = m_captionText;
    // Tests the flag and not the text, so a caption set to an empty string stays empty instead of
    // falling back to the window's text.
    if (!m_ownCaption && m_frame) m_frame->GetWindowText(text);
    return text;
}

CRect CCustomTitle::GetMenuItemRect(int index) const
{
    Layout();
    return index >= 0 && index < static_cast<int>(m_layout.menus.size()) ? m_layout.menus[static_cast<size_t>(index)]
                                                                          : CRect(0, 0, 0, 0);
}

// Id 0 finds nothing, as separators share it; with a repeated id the first button's place is
// returned.
CRect CCustomTitle::GetToolButtonRect(UINT id) const
{
    Layout();
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].id == id && id != 0) return m_layout.tools[i];
    return CRect(0, 0, 0, 0);
}

CRect CCustomTitle::GetQuickButtonRect(UINT id) const
{
    Layout();
    for (size_t i = 0; i < m_quicks.size(); ++i)
        if (m_quicks[i].id == id) return m_layout.quicks[i];
    return CRect(0, 0, 0, 0);
}

CRect CCustomTitle::GetOverflowButtonRect() const
{
    Layout();
    return m_layout.overflow;
}

// Parts in the overflow have empty rectangles, which no point hits. The index counts separators
// too: in button, separator, button the last one is 2. Separators, gaps and the page text fall
// through to Caption and so drag the window.
CCustomTitle::Hit CCustomTitle::HitTest(CPoint p) const
{
    Layout();
    Hit hit;
    if (!GetBandRect().PtInRect(p)) return hit;
    if (m_layout.close.PtInRect(p)) return {Hit::CloseButton, 0};
    if (m_layout.maximise.PtInRect(p)) return {Hit::MaxButton, 0};
    if (m_layout.minimise.PtInRect(p)) return {Hit::MinButton, 0};
    if (m_layout.overflow.PtInRect(p)) return {Hit::Overflow, 0};
    for (size_t i = 0; i < m_layout.menus.size(); ++i)
        if (m_layout.menus[i].PtInRect(p)) return {Hit::MenuItem, static_cast<int>(i)};
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].id != 0 && m_layout.tools[i].PtInRect(p)) return {Hit::ToolButton, static_cast<int>(i)};
    for (size_t i = 0; i < m_quicks.size(); ++i)
        if (m_layout.quicks[i].PtInRect(p)) return {Hit::QuickButton, static_cast<int>(i)};
    return {Hit::Caption, 0};
}

CPoint CCustomTitle::ToWindow(LPARAM lp) const
{
    CRect w;
    m_frame->GetWindowRect(&w);
    // The macros keep the sign, which matters on a monitor left of the primary one: with the
    // window at -1200,100 a pointer at -1150,110 becomes 50,10.
    return CPoint(GET_X_LPARAM(lp) - w.left, GET_Y_LPARAM(lp) - w.top);
}

// Returns true when result is the final answer, and false to let the frame's own procedure handle
// the message as well.
bool CCustomTitle::OnMessage(UINT message, WPARAM wp, LPARAM lp, LRESULT& result)
{
    // The inspection socket reads the band's menu titles as header cells: each title's text and
    // its place on the screen ("x y w h", empty while it is in the overflow) and "1" when a press
    // on it opens a pop-up (else it is a command), so that a test clicks a title where it is
    // drawn instead of searching the band for it.
    static const UINT probe = ::RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    // A registered message gets its number at run time, so it cannot be a case label below. lp
    // must point to a live ProbeLines, which receives one line per menu title.
    if (message == probe && lp && wp == qen::winui::kProbeHeaderCells && m_menu) {
        Layout();
        CRect w;
        m_frame->GetWindowRect(&w);
        auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
        for (size_t i = 0; i < m_layout.menus.size(); ++i) {
            CRect r = m_layout.menus[i];
            std::wstring place;
            if (!r.IsRectEmpty()) {
                r.OffsetRect(w.left, w.top);
                place = std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.Width()) + L" " +
                        std::to_wstring(r.Height());
            }
            const bool popup = ::GetSubMenu(m_menu, static_cast<int>(i)) != nullptr;
            lines.push_back({std::wstring(menu_text(m_menu, static_cast<int>(i)).GetString()), place, popup ? L"1" : L"0"});
        }
        result = 1;
        return true;
    }
    switch (message) {
        case WM_NCCALCSIZE: {
            auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp);
            // Only the top moves, so the client area reaches the window's other three edges. The
            // limit keeps its height from going negative: a window from 100 to 120 with a band of
            // 31 gets top 120, not 131.
            p->rgrc[0].top = std::min<LONG>(p->rgrc[0].top + m_height, p->rgrc[0].bottom);
            result = 0;
            return true;
        }
        case WM_NCPAINT:
            // Answered here in full, as the default handling would draw the system's caption over
            // the band.
            Paint();
            result = 0;
            return true;
        case WM_NCHITTEST: {
            const Hit hit = HitTest(ToWindow(lp));
            if (hit.kind == Hit::None) return false;
            // This code comes back as wp of WM_NCLBUTTONDOWN: HTMENU leads to Press, while
            // HTCAPTION leaves the dragging to the system. Points below the band are passed on
            // above.
            result = hit.kind == Hit::Caption ? HTCAPTION : HTMENU;
            return true;
        }
        case WM_NCMOUSEMOVE: {
            const Hit hit = HitTest(ToWindow(lp));
            // Repaints only when the part under the pointer changes. The index counts as well,
            // because moving between two menu titles keeps the kind.
            if (hit.kind != m_hot.kind || hit.index != m_hot.index) {
                m_hot = hit;
                RefreshFrame();
            }
            return false;
        }
        case WM_NCLBUTTONDOWN: {
            if (wp != HTMENU) return false;  // the caption drags the window
            // HitTest has just run Layout, and Press relies on that when it reads the item's
            // rectangle.
            Press(HitTest(ToWindow(lp)));
            result = 0;
            return true;
        }
        case WM_SIZE:
        case WM_SETTEXT:
            // The frame has not stored its new text yet at WM_SETTEXT, but the repaint comes later
            // and reads it then.
            RefreshFrame();
            return false;
        case WM_NCDESTROY:
            qen::winui::SetWindowMessageHook(m_frame->GetSafeHwnd(), {});
            // The window is going away, so from here on UnSubClass, RefreshFrame and GetBandRect
            // treat the title bar as unattached.
            m_frame = nullptr;
            return false;
        default:
            return false;
    }
}

// Needs an attached frame and a hit fresh from HitTest, as the indexes are not checked again.
// Commands are posted, not sent, so the frame's handler runs after this has returned and may
// rebuild the button lists.
void CCustomTitle::Press(const Hit& hit)
{
    CWnd* frame = m_frame;
    const HWND hwnd = frame->GetSafeHwnd();
    switch (hit.kind) {
        case Hit::MenuItem: {
            const HMENU popup = ::GetSubMenu(m_menu, hit.index);
            if (!popup) {
                // A command item on the bar itself.
                const UINT id = ::GetMenuItemID(m_menu, hit.index);
                // GetMenuItemID gives 0 for a separator and -1 when there is no id to give;
                // neither is a command.
                if (id != 0 && id != static_cast<UINT>(-1)) ::PostMessage(hwnd, WM_COMMAND, id, 0);
                return;
            }
            CRect w;
            frame->GetWindowRect(&w);
            // The pop-up hangs from the title's lower left corner, in screen coordinates: a window
            // at 100,50 and a title at left 120, bottom 28 open it at 220,78.
            const CRect item = m_layout.menus[static_cast<size_t>(hit.index)];
            ::TrackPopupMenu(popup, TPM_LEFTALIGN, w.left + item.left, w.top + item.bottom, 0, hwnd, nullptr);
            return;
        }
        case Hit::ToolButton:
            ::PostMessage(hwnd, WM_COMMAND, m_tools[static_cast<size_t>(hit.index)].id, 0);
            return;
        case Hit::QuickButton:
            ::PostMessage(hwnd, WM_COMMAND, m_quicks[static_cast<size_t>(hit.index)].id, 0);
            return;
        case Hit::Overflow: ShowOverflowMenu(); return;
        case Hit::MinButton: ::PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); return;
        case Hit::MaxButton: ::PostMessage(hwnd, WM_SYSCOMMAND, frame->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0); return;
        case Hit::CloseButton: ::PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); return;
        default: return;
    }
}

void CCustomTitle::Paint()
{
    if (!m_frame) return;
    Layout();
    const HWND hwnd = m_frame->GetSafeHwnd();
    // A window DC has its origin at the window's corner, not the client area's, so layout
    // rectangles are used as they are.
    HDC hdc = ::GetWindowDC(hwnd);
    CDC* dc = CDC::FromHandle(hdc);
    const CRect band = GetBandRect();
    dc->FillSolidRect(&band, m_background);
    if (m_captionImage) m_captionImage->Draw(hdc, band);
    CFont* old = static_cast<CFont*>(dc->SelectStockObject(DEFAULT_GUI_FONT));
    dc->SetBkMode(TRANSPARENT);

    // Text shrunk to fit ends in an ellipsis; a part of width 0 is not drawn.
    CRect r = m_layout.caption;
    dc->SetTextColor(m_captionColor);
    if (!r.IsRectEmpty()) {
        // A margin of 0 counts as set and puts the text on the band's lower edge; a margin of 6 in
        // a band 31 high ends it at 25.
        const UINT vertical = m_captionBottom >= 0 ? DT_BOTTOM : DT_VCENTER;
        if (m_captionBottom >= 0) r.bottom -= m_captionBottom;
        dc->DrawText(CaptionText(), &r, DT_LEFT | vertical | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    for (size_t i = 0; i < m_layout.menus.size(); ++i) {
        CRect item = m_layout.menus[i];
        if (item.IsRectEmpty()) continue;
        const bool hot = m_hot.kind == Hit::MenuItem && m_hot.index == static_cast<int>(i);
        dc->SetTextColor(m_menuColors[hot ? 1 : 0]);
        dc->DrawText(menu_text(m_menu, static_cast<int>(i)), &item, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    // The tool strip's image lies under the tools that show.
    const auto shown_tool = [](const CRect& tool) { return !tool.IsRectEmpty(); };
    // Tools in the overflow have empty rectangles and must not stretch the strip. If no tool
    // shows, both searches come up empty, so the one test below covers last_tool too.
    const auto first_tool = std::find_if(m_layout.tools.begin(), m_layout.tools.end(), shown_tool);
    const auto last_tool = std::find_if(m_layout.tools.rbegin(), m_layout.tools.rend(), shown_tool);
    if (m_toolImage && first_tool != m_layout.tools.end())
        m_toolImage->Draw(hdc, CRect(first_tool->left, band.top, last_tool->right, band.bottom));
    auto draw_button = [&](const Button& b, CRect br, bool hot) {
        if (br.IsRectEmpty()) return;
        if (b.id == 0) {
            const int mid = (br.left + br.right) / 2;
            // In a band 31 high a tool spans 4 to 27, so the line starts at 7 and is 17 long.
            dc->FillSolidRect(mid, br.top + 3, 1, br.Height() - 6, b.colors[0]);
            return;
        }
        // Filled before the image or text, so an image button shows its check state as well.
        if (b.checked) dc->FillSolidRect(&br, RGB(70, 78, 92));
        if (b.image) {
            // Keeps the image square: a button 28 by 23 gives a side of 19. The right and bottom
            // edges below are counted from the left and top ones, because 19 / 2 rounds down to 9
            // and doubling it would lose a pixel.
            const int side = std::min(br.Width(), br.Height()) - 4;
            const CRect img(br.CenterPoint().x - side / 2, br.CenterPoint().y - side / 2,
                            br.CenterPoint().x - side / 2 + side, br.CenterPoint().y - side / 2 + side);
            b.image->Draw(hdc, img);
            return;
        }
        // Checked wins over hot, so a checked button keeps its colour under the pointer.
        dc->SetTextColor(b.checked ? b.colors[3] : hot ? b.colors[1] : b.colors[0]);
        dc->DrawText(b.name, &br, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    for (size_t i = 0; i < m_tools.size(); ++i)
        draw_button(m_tools[i], m_layout.tools[i], m_hot.kind == Hit::ToolButton && m_hot.index == static_cast<int>(i));
    for (size_t i = 0; i < m_quicks.size(); ++i)
        draw_button(m_quicks[i], m_layout.quicks[i], m_hot.kind == Hit::QuickButton && m_hot.index == static_cast<int>(i));
    CRect page = m_layout.page;
    dc->SetTextColor(m_captionColor);
    if (!page.IsRectEmpty())
        dc->DrawText(m_pageText, &page, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);

    // Caption buttons: minimise, maximise or restore, close.
    CPen pen(PS_SOLID, 1, m_captionColor);
    CPen* old_pen = dc->SelectObject(&pen);
    const CPoint c1 = m_layout.minimise.CenterPoint(), c2 = m_layout.maximise.CenterPoint(), c3 = m_layout.close.CenterPoint();
    // LineTo leaves out its end point, so going from -5 to +6 draws -5 to +5, evenly about the
    // centre. The cross of the close button does the same.
    dc->MoveTo(c1.x - 5, c1.y + 4);
    dc->LineTo(c1.x + 6, c1.y + 4);
    dc->MoveTo(c2.x - 5, c2.y - 5);
    dc->LineTo(c2.x + 5, c2.y - 5);
    dc->LineTo(c2.x + 5, c2.y + 5);
    dc->LineTo(c2.x - 5, c2.y + 5);
    dc->LineTo(c2.x - 5, c2.y - 5);
    dc->MoveTo(c3.x - 5, c3.y - 5);
    dc->LineTo(c3.x + 6, c3.y + 6);
    dc->MoveTo(c3.x + 5, c3.y - 5);
    dc->LineTo(c3.x - 6, c3.y + 6);
    // The stock pen goes back in before the local pen is destroyed, since a pen must not be
    // deleted while a DC holds it. The chevron's pen has a shorter life and is swapped out inside
    // its own block.
    dc->SelectObject(old_pen);
    if (m_layout.overflows()) {
        // The overflow button: a double chevron in the menu's colour.
        CPen chevron_pen(PS_SOLID, 1, m_menuColors[m_hot.kind == Hit::Overflow ? 1 : 0]);
        dc->SelectObject(&chevron_pen);
        const CPoint c = m_layout.overflow.CenterPoint();
        // Two arrowheads five pixels apart. The end at x - 1, c.y + 5 is not drawn, so the last
        // pixel is x, c.y + 4, the mirror of the start at c.y - 4.
        for (const int x : {c.x - 4, c.x + 1}) {
            dc->MoveTo(x, c.y - 4);
            dc->LineTo(x + 4, c.y);
            dc->LineTo(x - 1, c.y + 5);
        }
        dc->SelectObject(old_pen);
    }
    dc->SelectObject(old);
    ::ReleaseDC(hwnd, hdc);
}
