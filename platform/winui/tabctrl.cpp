// The tab control class: a row (or rows) of tabs drawn by the layer above a framed page area.
// A press on another tab asks the parent first (TCN_SELCHANGING) and then tells it
// (TCN_SELCHANGE); the program's own selection is not announced. A single row wider than the
// control shows two arrows at its right end that scroll the row a tab at a time, and a tab
// chosen by key or by the program is scrolled into view.
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"
#include "platform/winui/imagelist_impl.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace qen::winui {
namespace {
// One tab as the messages set it, plus the rectangle from the last layout(). Inserting, deleting
// or changing a tab does not update rect, so code that reads it calls layout() first. An image of
// -1 means the tab has none.
struct Tab {
    std::wstring text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
    CRect rect;
};

// The state of one control. tabs, current and first are changed by messages; rows, arrows and the
// tab rectangles are derived from them by layout(), which also corrects first. Anything that reads
// the derived values relies on a layout() made since the last change.
struct TabState : ClassState {
    explicit TabState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    std::vector<Tab> tabs;
    // Index of the selected tab, or -1 for none. Inserting or deleting tabs shifts it, so that it
    // stays with the same tab.
    int current = -1;
    int focus_tab = -1;
    // Zero means not set. A positive cy replaces the measured tab height in any style, while cx
    // counts only with TCS_FIXEDWIDTH.
    SIZE fixed{0, 0};
    SIZE padding{6, 3};
    HIMAGELIST images = nullptr;
    int rows = 1;
    int first = 0;       // the first tab shown of a single row that does not fit
    CRect arrows;        // the scroll arrows of such a row, empty when the row fits

    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
    bool valid(int i) const { return i >= 0 && i < static_cast<int>(tabs.size()); }
    int tab_height() const;
    void layout();
    void scroll_into_view(int i);
    CRect tab_area() const;
    bool hides_tabs_on_the_right() const;
    CRect display_rect() const;
    int hit(CPoint p) const;
    void paint(CDC& dc);
    void user_select(int i);
    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);
};

// A set height wins outright. Otherwise the taller of text and image decides: a font 16 high with
// padding 3 gives 16 + 6 + 2 = 24, and images 32 high raise that to 32 + 6 = 38.
int TabState::tab_height() const {
    if (fixed.cy > 0) return fixed.cy;
    const QFontMetrics fm(window_qfont(hwnd));
    int h = fm.height() + 2 * padding.cy + 2;
    if (images) h = std::max(h, image_list_size(images).height() + 2 * padding.cy);
    return h;
}

// Places every tab from scratch in client coordinates, so the shift for scrolling never adds up
// over repeated calls. It only measures and stores and neither repaints nor notifies, which is why
// the other methods can call it freely before they read a rectangle.
void TabState::layout() {
    CRect client;
    GetClientRect(hwnd, &client);
    const QFontMetrics fm(window_qfont(hwnd));
    const int h = tab_height();
    // The 3 pixels are the gap between image and text, as in paint(). The room is given to every
    // tab once there is an image list, even to a tab without an image.
    const int icon = images ? image_list_size(images).width() + 3 : 0;
    int x = client.left + 2, row = 0;
    for (Tab& t : tabs) {
        // A text 40 wide with padding 6 and images 16 wide gives 40 + 12 + 19 + 4 = 75. The test
        // on x below keeps a tab that is wider than the control on the row it starts, where it
        // would otherwise leave an empty row behind.
        int w = (style() & TCS_FIXEDWIDTH) && fixed.cx > 0 ? fixed.cx
                                                           : fm.horizontalAdvance(to_qstring(t.text)) + 2 * padding.cx + icon + 4;
        // More rows when they do not fit, in a multi-line control.
        if ((style() & TCS_MULTILINE) && x + w > client.right && x > client.left + 2) x = client.left + 2, ++row;
        t.rect = CRect(x, client.top + row * h, x + w, client.top + (row + 1) * h);
        x += w;
    }
    rows = row + 1;
    // A single row that does not fit starts at its first shown tab, beside the arrows.
    arrows.SetRectEmpty();
    // x is now the right end of the last tab. Arrows therefore exist only when there is at least
    // one tab, which hides_tabs_on_the_right() depends on when it takes the last one.
    if (!(style() & TCS_MULTILINE) && x > client.right && !tabs.empty()) {
        const int arrow = std::max(12, h - 4);
        arrows = CRect(client.right - 2 * arrow, client.top, client.right, client.top + h);
        // Tabs may have been deleted since the row was scrolled, so first can lie past the end.
        first = std::clamp(first, 0, static_cast<int>(tabs.size()) - 1);
        // With tabs 60 wide and the client starting at 0, the left edges are 2, 62 and 122. For
        // first = 2 the shift is 120: tab 2 moves to 2 and tab 0 to -118, outside the client area.
        const int shift = tabs[static_cast<size_t>(first)].rect.left - (client.left + 2);
        for (Tab& t : tabs) t.rect.OffsetRect(-shift, 0);
    } else {
        // Once the row fits again, for instance after the control is widened, it starts at its
        // first tab.
        first = 0;
    }
    if (style() & TCS_BOTTOM) {
        for (Tab& t : tabs) t.rect.OffsetRect(0, client.Height() - rows * h - t.rect.top * 2 + t.rect.top);
        // The arrows were placed at the top edge and follow the row down to where the tabs now
        // are.
        if (!arrows.IsRectEmpty()) arrows.OffsetRect(0, tabs.front().rect.top - arrows.top);
    }
}

// Where the tabs show: the row, less the arrows.
CRect TabState::tab_area() const {
    // Uses the arrows of the last layout(). The full height of the client area stays in, so only
    // the right edge is limited.
    CRect client;
    GetClientRect(hwnd, &client);
    if (!arrows.IsRectEmpty()) client.right = arrows.left;
    return client;
}

// Whether the last tab of a row that does not fit ends beyond what shows (the right arrow can
// scroll on).
bool TabState::hides_tabs_on_the_right() const {
    return !arrows.IsRectEmpty() && tabs.back().rect.right > tab_area().right;
}

// Scrolls a row that does not fit so that tab i shows whole, where it can.
void TabState::scroll_into_view(int i) {
    // Brings the rectangles and arrows up to date, since tabs may have been added or renamed
    // without a layout.
    layout();
    if (arrows.IsRectEmpty() || !valid(i)) return;
    // A tab left of the first shown one becomes the first itself, which shows it from its left
    // edge.
    if (i < first) {
        first = i;
        layout();
    }
    // Drops tabs from the left until tab i ends before the arrows. Each step needs a new layout,
    // because the rectangles move with first. The loop ends at first == i at the latest, so a tab
    // wider than the area is shown from its left edge and cut off on the right.
    while (first < i && tabs[static_cast<size_t>(i)].rect.right > tab_area().right) {
        ++first;
        layout();
    }
}

// The client area less the band of tab rows and a frame of 2 pixels. It takes rows from the last
// layout(), so that must have run before.
CRect TabState::display_rect() const {
    CRect client;
    GetClientRect(hwnd, &client);
    const int band = rows * tab_height();
    if (style() & TCS_BOTTOM) client.bottom -= band;
    else client.top += band;
    client.DeflateRect(2, 2);
    return client;
}

int TabState::hit(CPoint p) const {
    // Tabs reach under the arrows when the row does not fit; a point there must not count as a hit
    // on the covered tab.
    if (!tab_area().PtInRect(p)) return -1;
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].rect.PtInRect(p)) return static_cast<int>(i);
    return -1;
}

// Draws the background, the page frame, the tabs and last the arrows. The layout comes first
// because most messages that change tabs only invalidate the window and leave the measuring to the
// next paint.
void TabState::paint(CDC& dc) {
    layout();
    CRect client;
    GetClientRect(hwnd, &client);
    const CtlColors colors = ask_ctl_colors(hwnd, WM_CTLCOLORDLG, dc.m_hDC);
    if (colors.hollow()) copy_parent_background(hwnd, dc);
    else dc.FillRect(&client, CBrush::FromHandle(colors.brush));
    CRect pane = display_rect();
    // Undoes the 2 pixels that display_rect() takes off, which gives the outer edge of the page
    // where the frame belongs.
    pane.InflateRect(2, 2);
    dc.Draw3dRect(&pane, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    CFont* old = dc.SelectObject(CFont::FromHandle(window_font(hwnd)));
    dc.SetBkMode(TRANSPARENT);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    // Saved after the font is selected and before the clipping is set. RestoreDC thus lifts the
    // clipping, so the arrows can be drawn outside the tab area, and keeps the font until the old
    // one is put back at the end.
    const int saved = dc.SaveDC();
    const CRect shown = tab_area();
    dc.IntersectClipRect(&shown);
    for (size_t i = 0; i < tabs.size(); ++i) {
        const Tab& t = tabs[i];
        CRect r = t.rect;
        const bool selected = static_cast<int>(i) == current;
        // Tabs that are not selected start 2 pixels lower, so the selected one stands out above
        // its neighbours.
        if (!selected) r.top += 2;
        else r.bottom += 1;  // the selected tab joins the page
        dc.FillSolidRect(&r, GetSysColor(selected ? COLOR_BTNFACE : COLOR_3DLIGHT));
        dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        // Paints over the lower edge that Draw3dRect has just drawn, leaving out the side lines,
        // so no line separates the tab from the page.
        if (selected) dc.FillSolidRect(r.left + 1, r.bottom - 1, r.Width() - 2, 1, GetSysColor(COLOR_BTNFACE));
        CRect text = r;
        text.DeflateRect(padding.cx, 0);
        if (images && t.image >= 0) {
            const QSize s = image_list_size(images);
            ImageList_Draw(images, t.image, dc.m_hDC, text.left, text.top + (text.Height() - s.height()) / 2, ILD_TRANSPARENT);
            text.left += s.width() + 3;
        }
        dc.SetTextColor(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        dc.DrawText(t.text.c_str(), static_cast<int>(t.text.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (selected && has_focus_within(hwnd) && GetFocus() == hwnd) {
            CRect f = r;
            f.DeflateRect(3, 3);
            dc.DrawFocusRect(&f);
        }
    }
    dc.RestoreDC(saved);
    if (!arrows.IsRectEmpty()) {
        // Two buttons, each with its triangle; one that can scroll no further is greyed.
        const bool can_left = first > 0;
        const bool can_right = hides_tabs_on_the_right();
        for (int side = 0; side < 2; ++side) {
            CRect b = arrows;
            (side == 0 ? b.right : b.left) = arrows.left + arrows.Width() / 2;
            dc.FillSolidRect(&b, GetSysColor(COLOR_BTNFACE));
            dc.Draw3dRect(&b, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            const bool on = enabled && (side == 0 ? can_left : can_right);
            CBrush brush(GetSysColor(on ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            CBrush* old_brush = dc.SelectObject(&brush);
            CPen* old_pen = static_cast<CPen*>(dc.SelectStockObject(NULL_PEN));
            const CPoint c = b.CenterPoint();
            // d mirrors one triangle for both sides. For the left button with its centre at (100,
            // 12) the points are (97, 12), (102, 8) and (102, 16), so the tip points left.
            const int d = side == 0 ? -1 : 1;
            const POINT triangle[3] = {{c.x + 3 * d, c.y}, {c.x - 2 * d, c.y - 4}, {c.x - 2 * d, c.y + 4}};
            dc.Polygon(triangle, 3);
            // The old brush has to be back in the DC before the local one is destroyed at the end
            // of this pass.
            dc.SelectObject(old_pen);
            dc.SelectObject(old_brush);
        }
    }
    dc.SelectObject(old);
}

// The path for a choice by mouse, by key or through TCM_SETCURFOCUS. An invalid index, such as the
// -1 of hit(), and the tab already selected end here without any notification.
void TabState::user_select(int i) {
    if (!valid(i) || i == current) return;
    // The parent may keep the current tab.
    if (notify_parent(hwnd, TCN_SELCHANGING)) return;
    // The parent's handler can destroy the control; then nothing more is changed or announced.
    if (!IsWindow(hwnd)) return;
    current = focus_tab = i;
    scroll_into_view(i);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Sent last, so a parent that asks for TCM_GETCURSEL in its handler already gets the new tab.
    notify_parent(hwnd, TCN_SELCHANGE);
}

LRESULT TabState::proc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        case WM_PAINT: case WM_PRINTCLIENT: return paint_message(hwnd, wp, [this](CDC& dc) { paint(dc); });
        // Reports the background as done, because paint() covers the whole client area itself.
        case WM_ERASEBKGND: return TRUE;
        case WM_SIZE: case WM_SETFONT: {
            const LRESULT r = DefWindowProc(hwnd, message, wp, lp);
            layout();
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // The press is tested against the tabs as they are now; earlier messages may have
            // changed them without a layout.
            layout();
            const CPoint at(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            // A quick second press on an arrow scrolls again; on a tab it is the window's own.
            if (message == WM_LBUTTONDBLCLK && !arrows.PtInRect(at)) return DefWindowProc(hwnd, message, wp, lp);
            if (arrows.PtInRect(at)) {
                // The arrows scroll the row a tab at a time and leave the selection as it is.
                if (at.x < arrows.left + arrows.Width() / 2) first = std::max(0, first - 1);
                else if (hides_tabs_on_the_right()) ++first;
                layout();
                InvalidateRect(hwnd, nullptr, TRUE);
                return 0;
            }
            const int i = hit(at);
            // A press beside the tabs still takes the focus, although user_select() then ignores
            // the index -1.
            if (!(style() & TCS_FOCUSNEVER) && GetFocus() != hwnd) SetFocus(hwnd);
            user_select(i);
            return 0;
        }
        case WM_LBUTTONUP: notify_parent(hwnd, NM_CLICK); return 0;
        case WM_RBUTTONUP: notify_parent(hwnd, NM_RCLICK); return DefWindowProc(hwnd, message, wp, lp);
        case WM_KEYDOWN:
            if (wp == VK_LEFT || wp == VK_RIGHT) {
                // At either end the clamped index equals the current one, so user_select() returns
                // and the parent hears nothing.
                const int next = current + (wp == VK_LEFT ? -1 : 1);
                user_select(std::clamp(next, 0, static_cast<int>(tabs.size()) - 1));
            }
            return 0;
        case WM_SETFOCUS: case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        // Without this a dialog would use the arrow keys to move between its controls, and
        // WM_KEYDOWN would not see them.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case TCM_INSERTITEM: {
            const auto* item = reinterpret_cast<const TCITEM*>(lp);
            if (!item) return -1;
            Tab t;
            if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
            if (item->mask & TCIF_IMAGE) t.image = item->iImage;
            if (item->mask & TCIF_PARAM) t.param = item->lParam;
            // An index past the end appends and a negative one inserts at the front. The index
            // really used is returned.
            const int at = std::clamp(static_cast<int>(wp), 0, static_cast<int>(tabs.size()));
            tabs.insert(tabs.begin() + at, t);
            // The first tab is selected on its own; later ones leave the selection on its tab.
            if (current < 0) current = 0;
            else if (at <= current) ++current;
            InvalidateRect(hwnd, nullptr, TRUE);
            return at;
        }
        case TCM_DELETEITEM: {
            const int i = static_cast<int>(wp);
            if (!valid(i)) return FALSE;
            tabs.erase(tabs.begin() + i);
            // Deleting the selected tab leaves no selection and does not notify the parent.
            // Deleting one before it moves the index along: with current = 3, deleting tab 1 makes
            // it 2.
            if (current == i) current = -1;
            else if (current > i) --current;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case TCM_DELETEALLITEMS: tabs.clear(); current = -1; InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
        case TCM_GETITEMCOUNT: return static_cast<LRESULT>(tabs.size());
        case TCM_GETITEM: case TCM_SETITEM: {
            auto* item = reinterpret_cast<TCITEM*>(lp);
            const int i = static_cast<int>(wp);
            if (!item || !valid(i)) return FALSE;
            Tab& t = tabs[static_cast<size_t>(i)];
            if (message == TCM_GETITEM) {
                if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                    // Leaves room for the closing null: a buffer of 5 characters receives "Gene"
                    // from "General".
                    const int n = std::min<int>(item->cchTextMax - 1, static_cast<int>(t.text.size()));
                    std::wmemcpy(item->pszText, t.text.data(), static_cast<size_t>(n));
                    item->pszText[n] = 0;
                }
                if (item->mask & TCIF_IMAGE) item->iImage = t.image;
                if (item->mask & TCIF_PARAM) item->lParam = t.param;
                if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
                return TRUE;
            }
            if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
            if (item->mask & TCIF_IMAGE) t.image = item->iImage;
            if (item->mask & TCIF_PARAM) t.param = item->lParam;
            // Only the bits in the mask change. A state of 5 with mask 4 and new state 0 becomes
            // 1.
            if (item->mask & TCIF_STATE) t.state = (t.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case TCM_GETCURSEL: return current;
        case TCM_SETCURSEL: {
            // Returns the tab selected before. An index without a tab returns -1 and leaves the
            // selection alone.
            const int old = current;
            if (!valid(static_cast<int>(wp))) return -1;
            current = focus_tab = static_cast<int>(wp);
            scroll_into_view(current);
            InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case TCM_GETCURFOCUS: return focus_tab;
        case TCM_SETCURFOCUS:
            focus_tab = static_cast<int>(wp);
            user_select(focus_tab);
            return 0;
        case TCM_GETITEMRECT: {
            layout();
            auto* r = reinterpret_cast<RECT*>(lp);
            if (!r || !valid(static_cast<int>(wp))) return FALSE;
            *r = tabs[wp].rect;
            return TRUE;
        }
        case TCM_HITTEST: {
            layout();
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lp);
            if (!info) return -1;
            const int i = hit(CPoint(info->pt));
            info->flags = i >= 0 ? TCHT_ONITEMLABEL : TCHT_NOWHERE;
            return i;
        }
        case TCM_ADJUSTRECT: {
            // A window rectangle and the page area inside it, one from the other.
            layout();
            auto* r = reinterpret_cast<RECT*>(lp);
            if (!r) return 0;
            // The number of rows comes from the control's present width, not from the rectangle
            // passed in. With one row of tabs 20 high at the top, the window (0, 0, 104, 124)
            // gives the page (2, 22, 102, 122), and the other direction turns that back.
            const int band = rows * tab_height();
            const bool bottom = (style() & TCS_BOTTOM) != 0;
            if (wp) {
                r->left -= 2, r->right += 2;
                (bottom ? r->bottom : r->top) += bottom ? band + 2 : -(band + 2);
                (bottom ? r->top : r->bottom) += bottom ? -2 : 2;
            } else {
                r->left += 2, r->right -= 2;
                (bottom ? r->bottom : r->top) += bottom ? -(band + 2) : band + 2;
                (bottom ? r->top : r->bottom) += bottom ? 2 : -2;
            }
            return 0;
        }
        case TCM_SETITEMSIZE: {
            const LRESULT old = MAKELRESULT(static_cast<WORD>(fixed.cx), static_cast<WORD>(fixed.cy));
            fixed = SIZE{LOWORD(static_cast<uintptr_t>(lp)), HIWORD(static_cast<uintptr_t>(lp))};
            InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case TCM_SETPADDING:
            padding = SIZE{LOWORD(static_cast<uintptr_t>(lp)), HIWORD(static_cast<uintptr_t>(lp))};
            return 0;
        case TCM_GETROWCOUNT: layout(); return rows;
        case TCM_SETIMAGELIST: {
            // The control only keeps the handle. It does not destroy the old list but hands it
            // back to the caller.
            HIMAGELIST old = images;
            images = reinterpret_cast<HIMAGELIST>(lp);
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images);
        default: return DefWindowProc(hwnd, message, wp, lp);
    }
}
}  // namespace

LRESULT tab_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<TabState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
