// The button class: push, check, radio, three-state, group and owner-drawn buttons, drawn with
// the desktop style. A click (press and release inside) sends BN_CLICKED to the parent after an
// automatic button has changed its state.
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

namespace qen::winui {
namespace {
// Implements the button window class: ButtonState keeps what one button remembers between
// messages, and its proc turns mouse, keyboard and BM_ messages into changes of that state. Mouse
// and space bar both end in click, which first updates the check of an automatic button by sending
// BM_SETCHECK to the button itself, then notifies the parent. Changes of look only invalidate the
// window; paint later reads the state and the window style to draw it. The type is read from the
// style bits each time, so a style changed by BM_SETSTYLE takes effect at the next message.
DWORD type_of(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & BS_TYPEMASK; }
bool is_check(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool is_radio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool is_push(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_PUSHBOX || t == BS_USERBUTTON; }

struct ButtonState : ClassState {
    explicit ButtonState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    // One of the BST_ check values; it changes only through BM_SETCHECK, which also asks for the
    // repaint.
    UINT check = BST_UNCHECKED;
    // While the mouse is held, this follows whether the pointer is inside, whereas tracking stays
    // true until release or cancel.
    bool pushed = false;    // drawn pressed
    bool tracking = false;  // the mouse is held on the button
    bool hot = false;
    bool focused = false;
    // Set by BM_SETIMAGE and not deleted here; the previous handle goes back to the sender.
    HANDLE image = nullptr;
    UINT image_type = IMAGE_BITMAP;

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);
    void paint(CDC& dc);
    void click();
    void set_pushed(bool on) {
        // Repeated calls, such as those from mouse moves or key repeat, cause no needless repaint.
        if (pushed == on) return;
        pushed = on;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
};

// The other automatic radio buttons of the group lose their check.
void uncheck_group(HWND button) {
    HWND parent = GetParent(button);
    if (!parent) return;
    // The group starts at the last control with WS_GROUP at or before this one.
    HWND first = button;
    // Walks back through the siblings to the start of the group. For A (WS_GROUP), B, C, D
    // (WS_GROUP), a click on C goes back to A. Without any WS_GROUP the first sibling serves as
    // the start.
    while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) break;
        first = prev;
    }
    for (HWND b = first; b; b = GetWindow(b, GW_HWNDNEXT)) {
        // The next WS_GROUP begins another group; first is exempt because it normally carries the
        // style itself. In the example A and B are cleared and the walk stops at D.
        if (b != first && (GetWindowLong(b, GWL_STYLE) & WS_GROUP)) break;
        if (b != button && type_of(b) == BS_AUTORADIOBUTTON) SendMessage(b, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The check changes before BN_CLICKED goes out, so a parent that reads it in its handler sees the
// new value. Types that are not automatic only notify; the parent has to set their check.
void ButtonState::click() {
    switch (type_of(hwnd)) {
        case BS_AUTOCHECKBOX: SendMessage(hwnd, BM_SETCHECK, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0); break;
        // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
        case BS_AUTO3STATE: SendMessage(hwnd, BM_SETCHECK, (check + 1) % 3, 0); break;
        case BS_AUTORADIOBUTTON:
            SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
            uncheck_group(hwnd);
            break;
        default: break;
    }
    if (IsWindow(hwnd)) command_parent(hwnd, BN_CLICKED);
}

void ButtonState::paint(CDC& dc) {
    CRect rc;
    GetClientRect(hwnd, &rc);
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (type == BS_OWNERDRAW) {
        // The parent draws the whole button; this side only reports the state and the rectangle,
        // and draws nothing further.
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, 0, hwnd, dc.m_hDC, rc, 0};
        if (pushed) dis.itemState |= ODS_SELECTED;
        if (focused) dis.itemState |= ODS_FOCUS;
        if (!enabled) dis.itemState |= ODS_DISABLED;
        if (HWND parent = notify_target(hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // A check box or radio button with BS_PUSHLIKE is drawn as a push button but keeps its check
    // behaviour.
    const bool push_look = is_push(type) || (style & BS_PUSHLIKE);
    const CtlColors colors = ask_ctl_colors(hwnd, push_look ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, dc.m_hDC);
    // A hollow brush paints nothing, so the parent's background is copied in to show through.
    if (colors.hollow()) copy_parent_background(hwnd, dc);
    else dc.FillRect(&rc, CBrush::FromHandle(colors.brush));
    CFont* old_font = dc.SelectObject(CFont::FromHandle(window_font(hwnd)));
    dc.SetBkMode(TRANSPARENT);
    const std::wstring text = window_text(hwnd);
    const COLORREF text_color = enabled ? (push_look ? GetSysColor(COLOR_BTNTEXT) : colors.text) : GetSysColor(COLOR_GRAYTEXT);
    dc.SetTextColor(text_color);
    UINT align = DT_CENTER;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so the masked value must be compared whole
    // rather than tested bit by bit.
    if ((style & BS_CENTER) == BS_LEFT) align = DT_LEFT;
    else if ((style & BS_CENTER) == BS_RIGHT) align = DT_RIGHT;
    UINT valign = DT_VCENTER;
    if ((style & BS_VCENTER) == BS_TOP) valign = DT_TOP;
    else if ((style & BS_VCENTER) == BS_BOTTOM) valign = DT_BOTTOM;
    const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;

    if (type == BS_GROUPBOX) {
        const CSize ext = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
        CRect frame = rc;
        // Lowers the top edge so that it runs through the middle of the label: a text 16 pixels
        // high moves it down by 8.
        frame.top += ext.cy / 2;
        dc.Draw3dRect(&frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        frame.DeflateRect(1, 1);
        // The second rectangle, one pixel further in with the colours swapped, makes the line look
        // etched.
        dc.Draw3dRect(&frame, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        if (!text.empty()) {
            // The label interrupts the frame.
            CRect label(rc.left + 8, rc.top, rc.left + 8 + ext.cx + 4, rc.top + ext.cy);
            if (colors.hollow()) {
                const int saved = dc.SaveDC();
                // Limits the copied background to the label; without the clip it would cover the
                // frame just drawn.
                dc.IntersectClipRect(&label);
                copy_parent_background(hwnd, dc);
                dc.RestoreDC(saved);
            } else {
                dc.FillRect(&label, CBrush::FromHandle(colors.brush));
            }
            label.left += 2;
            dc.DrawText(text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_TOP | DT_SINGLELINE);
        }
        dc.SelectObject(old_font);
        return;
    }
    CRect text_rc = rc;
    if (push_look) {
        // A push-like check button stays down while it is checked, even when nobody presses it.
        const bool down = pushed || ((style & BS_PUSHLIKE) && check == BST_CHECKED);
        draw_push_frame(dc_painter(dc.m_hDC), QRect(rc.left, rc.top, rc.Width(), rc.Height()), down,
                        type == BS_DEFPUSHBUTTON || (focused && is_push(type)), enabled, hot, (style & BS_FLAT) != 0);
        // The content moves by one pixel with the pressed face.
        if (down) text_rc.OffsetRect(1, 1);
        text_rc.DeflateRect(4, 2);
    } else {
        const int box = 13;
        const bool left_text = (style & BS_LEFTTEXT) != 0;
        // Centres the box vertically by default: in a button 21 pixels high it starts 4 below the
        // top.
        int top = rc.top + (rc.Height() - box) / 2;
        if (valign == DT_TOP) top = rc.top;
        else if (valign == DT_BOTTOM) top = rc.bottom - box;
        const QRect indicator(left_text ? rc.right - box : rc.left, top, box, box);
        draw_check_box(dc_painter(dc.m_hDC), indicator, static_cast<int>(pushed && check == BST_UNCHECKED ? BST_UNCHECKED : check),
                       is_radio(type), enabled, hot || pushed);
        // Reserves the 13 pixels of the box and a gap of 4, so the text loses 17 pixels on that
        // side.
        if (left_text) text_rc.right -= box + 4;
        else text_rc.left += box + 4;
        // Centring was only the default so far. Unless the style asks for it, the text of a check
        // box or radio button lies against its box.
        if (align == DT_CENTER && !(style & BS_CENTER)) align = left_text ? DT_RIGHT : DT_LEFT;
    }
    // Both are needed: an image set without BS_BITMAP or BS_ICON is kept, but the text is drawn.
    if (image && (style & (BS_BITMAP | BS_ICON))) {
        // A picture in place of the text, centred.
        int iw = 0, ih = 0;
        if (image_type == IMAGE_BITMAP) {
            BITMAP bm{};
            if (GetObject(image, sizeof(bm), &bm)) iw = bm.bmWidth, ih = bm.bmHeight;
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            HGDIOBJ old = SelectObject(mem.m_hDC, image);
            dc.BitBlt(text_rc.left + (text_rc.Width() - iw) / 2, text_rc.top + (text_rc.Height() - ih) / 2, iw, ih, &mem, 0, 0, SRCCOPY);
            // The bitmap must be out of the memory DC before that DC goes away at the end of the
            // block.
            SelectObject(mem.m_hDC, old);
        } else {
            // The position is worked out for an icon of 16 by 16 pixels.
            DrawIconEx(dc.m_hDC, text_rc.left + (text_rc.Width() - 16) / 2, text_rc.top + (text_rc.Height() - 16) / 2,
                       static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
        }
    } else {
        dc.DrawText(text.c_str(), static_cast<int>(text.size()), &text_rc, align | valign | lines);
    }
    // Push-like buttons show the focus differently, if at all: true push buttons pass it to
    // draw_push_frame above.
    if (focused && !push_look) {
        CRect fr = text_rc;
        // Only measures: DT_CALCRECT shrinks fr to the text's extent without drawing, so the focus
        // rectangle surrounds the text and not the whole area.
        dc.DrawText(text.c_str(), static_cast<int>(text.size()), &fr, align | lines | DT_CALCRECT);
        fr.OffsetRect(0, (text_rc.Height() - fr.Height()) / 2);
        fr.InflateRect(1, 1);
        dc.DrawFocusRect(&fr);
    }
    dc.SelectObject(old_font);
}

LRESULT ButtonState::proc(UINT message, WPARAM wp, LPARAM lp) {
    const DWORD type = type_of(hwnd);
    switch (message) {
        case WM_PAINT: case WM_PRINTCLIENT: return paint_message(hwnd, wp, [this](CDC& dc) { paint(dc); });
        // No separate erase step, as the painting fills the background itself; this avoids
        // flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_NCHITTEST:
            // Lets the mouse through to the controls that lie inside the frame.
            if (type == BS_GROUPBOX) return HTTRANSPARENT;
            return DefWindowProc(hwnd, message, wp, lp);
        case WM_GETDLGCODE:
            // Tells the dialog's keyboard handling what kind of control this is: a group box
            // counts as static text, radio buttons are marked as such, and push buttons say
            // whether they are the default one.
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            if (is_radio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (is_push(type) || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON;
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
            if (type == BS_GROUPBOX) return 0;
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!IsWindow(hwnd)) return 0;
            // With the capture the button also gets the moves and the release outside its area,
            // which is how a press can be abandoned by dragging away.
            SetCapture(hwnd);
            tracking = true;
            set_pushed(true);
            return 0;
        case WM_MOUSEMOVE: {
            if (!hot) {
                hot = true;
                // A leave request serves once. It is made on the first move only, and
                // WM_MOUSELEAVE clears hot so that the next entry asks again.
                TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&tme);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            if (tracking) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                // Dragging out lifts the button and dragging back presses it again. Right and
                // bottom edges are exclusive: in a button 80 wide, x = 79 is inside and x = 80 is
                // not.
                set_pushed(p.x >= rc.left && p.x < rc.right && p.y >= rc.top && p.y < rc.bottom);
            }
            return 0;
        }
        case WM_MOUSELEAVE:
            hot = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            // A release without a press that began here is ignored.
            if (!tracking) return 0;
            tracking = false;
            // Saved first, because releasing the capture can bring WM_CAPTURECHANGED, which clears
            // pushed before the click is decided.
            const bool inside = pushed;
            if (GetCapture() == hwnd) ReleaseCapture();
            set_pushed(false);
            if (inside) click();
            return 0;
        }
        case WM_CANCELMODE: case WM_CAPTURECHANGED:
            // The capture went to this same button, so the press goes on.
            if (message == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lp) == hwnd) return 0;
            tracking = false;
            set_pushed(false);
            return DefWindowProc(hwnd, message, wp, lp);
        case WM_KEYDOWN:
            if (wp == VK_SPACE && type != BS_GROUPBOX) set_pushed(true);
            return 0;
        case WM_KEYUP:
            // The click comes on release, and only if the button is still down: losing the focus
            // in between lifts it and so cancels the click.
            if (wp == VK_SPACE && pushed) {
                set_pushed(false);
                click();
            }
            return 0;
        case WM_SETFOCUS: case WM_KILLFOCUS:
            focused = message == WM_SETFOCUS;
            if (!focused) set_pushed(false);
            InvalidateRect(hwnd, nullptr, FALSE);
            // The parent hears of focus changes only when the style asks for it.
            if (GetWindowLong(hwnd, GWL_STYLE) & BS_NOTIFY) command_parent(hwnd, focused ? BN_SETFOCUS : BN_KILLFOCUS);
            return 0;
        case BM_GETCHECK: return check;
        case BM_SETCHECK: {
            UINT now = static_cast<UINT>(wp);
            // Buttons that have no check ignore the message. Setting a radio button this way
            // leaves the others of its group alone; only a click clears them.
            if (!is_check(type) && !is_radio(type) && !(GetWindowLong(hwnd, GWL_STYLE) & BS_PUSHLIKE)) return 0;
            // A button with two states has no third one to show, so the value becomes checked.
            if (now == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) now = BST_CHECKED;
            if (now != check) {
                check = now;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case BM_GETSTATE: return check | (pushed ? BST_PUSHED : 0) | (focused ? BST_FOCUS : 0);
        case BM_SETSTATE: set_pushed(wp != 0); return 0;
        case BM_SETSTYLE: {
            const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
            // Replaces only the low 16 bits, where the button styles live, and keeps the window
            // styles above: 0x50010000 with wp 1 becomes 0x50010001.
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (wp & 0xFFFF)));
            if (lp) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case BM_CLICK:
            if (!IsWindowEnabled(hwnd)) return 0;
            // Plays a full press and release, so focus, capture and notification work as with the
            // mouse. The press sets pushed without looking at the position, so the release counts
            // as inside; a group box ignores the press and thus the click.
            SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
            return 0;
        case BM_SETIMAGE: {
            HANDLE old = image;
            image = reinterpret_cast<HANDLE>(lp);
            image_type = static_cast<UINT>(wp);
            InvalidateRect(hwnd, nullptr, FALSE);
            return reinterpret_cast<LRESULT>(old);
        }
        case BM_GETIMAGE: return reinterpret_cast<LRESULT>(image);
        case WM_SETTEXT: case WM_SETFONT: case WM_ENABLE: {
            // The default handling stores the new text, font or enabled state first; the repaint
            // requested afterwards then shows it.
            const LRESULT r = DefWindowProc(hwnd, message, wp, lp);
            InvalidateRect(hwnd, nullptr, FALSE);
            return r;
        }
        default: return DefWindowProc(hwnd, message, wp, lp);
    }
}
}  // namespace

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<ButtonState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
