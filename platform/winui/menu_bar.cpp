// A top-level window's menu bar, drawn by the layer in the non-client area above the client:
// a press on an item opens its pop-up (or sends its command), as the desktop's menu bar does.
#include "platform/winui/dc_impl.h"
#include "platform/winui/menu_impl.h"

#include <vector>

namespace qen::winui {
namespace {
// Lays out, paints and works a window's menu bar, and holds the window calls that set and query
// its menu. No rectangles are kept between calls: painting, pressing and GetMenuItemRect each
// measure the items anew through item_rects, which is what keeps the drawn and the clickable
// places equal. The layout is in window coordinates, so press_menu_bar turns its screen point into
// them and GetMenuItemRect turns its result back to the screen.
constexpr int kItemPadding = 8;

// The bar's rectangle in window coordinates: right above the client area and its edges.
CRect bar_rect(const WndImpl* impl) {
    const int h = menu_bar_height(impl);
    int edge = 0;
    if (impl->ex_style & WS_EX_CLIENTEDGE) edge += 2;
    if (impl->ex_style & WS_EX_STATICEDGE) edge += 1;
    const QRect c = impl->client_rect;
    // The right side adds the width because QRect::right() lies one pixel inside, while a CRect
    // ends just past its last pixel. A client at (6, 26), 100 wide, with a client edge and a bar
    // 20 high gives (4, 4, 108, 24).
    return CRect(c.left() - edge, c.top() - edge - h, c.left() + c.width() + edge, c.top() - edge);
}

std::vector<CRect> item_rects(const WndImpl* impl, const CRect& bar) {
    std::vector<CRect> out;
    MenuData* d = menu_of(impl->menu);
    if (!d) return out;
    CDC* dc = CDC::FromHandle(GetDC(nullptr));
    CFont* old = static_cast<CFont*>(dc->SelectStockObject(DEFAULT_GUI_FONT));
    int x = bar.left + 2;
    for (const MenuItem& item : d->items) {
        CRect text(0, 0, 0, 0);
        if (!(item.type & MF_SEPARATOR))
            dc->DrawText(item.text.c_str(), static_cast<int>(item.text.size()), &text, DT_SINGLELINE | DT_CALCRECT);
        // A separator has no text but still takes 16 pixels and an entry, so that index i here is
        // index i in the menu's items. A text 30 wide takes 46, from bar.left + 2 to bar.left +
        // 48, where the next item starts.
        const int w = text.Width() + 2 * kItemPadding;
        out.emplace_back(x, bar.top, x + w, bar.bottom);
        x += w;
    }
    // The old font goes back before the DC is released, as the DC is shared with others.
    dc->SelectObject(old);
    ReleaseDC(nullptr, dc->m_hDC);
    return out;
}
}  // namespace

int menu_bar_height(const WndImpl* impl) {
    // Zero for a child window, for no menu and for a handle that is no longer a live menu, so a
    // stale handle takes no room.
    return impl->menu && !impl->is_child() && menu_of(impl->menu) ? GetSystemMetrics(SM_CYMENU) : 0;
}

void draw_menu_bar(WndImpl* impl, CDC& dc, const CRect& bar) {
    MenuData* d = menu_of(impl->menu);
    if (!d) return;
    dc.FillSolidRect(&bar, GetSysColor(COLOR_MENUBAR));
    CFont* old = static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    const std::vector<CRect> rects = item_rects(impl, bar);
    for (size_t i = 0; i < rects.size(); ++i) {
        const MenuItem& item = d->items[i];
        dc.SetTextColor(GetSysColor((item.state & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        CRect r = rects[i];
        dc.DrawText(item.text.c_str(), static_cast<int>(item.text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SelectObject(old);
}

void press_menu_bar(WndImpl* impl, QPoint screen) {
    const QPoint p = screen - screen_origin(impl);
    const std::vector<CRect> rects = item_rects(impl, bar_rect(impl));
    const HWND hwnd = impl->hwnd;
    const HMENU menu = impl->menu;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (!rects[i].PtInRect(CPoint(p.x(), p.y()))) continue;
        MenuData* d = menu_of(menu);
        if (!d || i >= d->items.size()) return;
        // A copy, not a reference: the owner may change the menu's items while it handles
        // WM_INITMENU below.
        const MenuItem item = d->items[i];
        if (item.state & (MF_GRAYED | MF_DISABLED) || (item.type & MF_SEPARATOR)) return;
        SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        // SendMessage returns only after the owner has handled the message, and the handler may
        // have destroyed the window; impl must not be used before this check.
        if (!IsWindow(hwnd)) return;
        if (item.submenu) {
            const QPoint at = screen_origin(impl) + QPoint(rects[i].left, rects[i].bottom);
            // Without TPM_RETURNCMD the call posts the chosen command to the window itself, so its
            // result is not needed here.
            TrackPopupMenu(item.submenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x(), at.y(), 0, hwnd, nullptr);
        } else {
            PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
        }
        return;
    }
}

}  // namespace qen::winui

using namespace qen::winui;

BOOL SetMenu(HWND hwnd, HMENU menu) {
    WndImpl* impl = impl_of(hwnd);
    // A null menu is accepted and takes the bar away; a non-null one must be live.
    if (!impl || impl->is_child() || (menu && !menu_of(menu))) return FALSE;
    impl->menu = menu;
    // SWP_FRAMECHANGED has the frame worked out again, as the bar's height may have come or gone;
    // the other flags leave position, size, order and activation as they are.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl && menu_of(impl->menu) ? impl->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    impl->frame_dirty = true;
    invalidate(impl, QRegion(), false);
    return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !rect || !menu || impl->menu != menu || !menu_bar_height(impl)) return FALSE;
    const std::vector<CRect> rects = item_rects(impl, bar_rect(impl));
    // The item is a position from 0, not a command id; with three items, 3 already fails.
    if (item >= rects.size()) return FALSE;
    CRect r = rects[item];
    const QPoint origin = screen_origin(impl);
    r.OffsetRect(origin.x(), origin.y());
    *rect = r;
    return TRUE;
}

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
