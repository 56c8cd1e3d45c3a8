// The tool bar class: a row of image buttons (and separators) drawn by the layer. A click on a
// button sends WM_COMMAND with its command id to the parent; check buttons toggle, and a check
// group keeps exactly one of its buttons checked. Images come from the normal, hot and disabled
// image lists; with TBSTYLE_TOOLTIPS the bar keeps a tooltip whose texts the parent gives
// (TTN_GETDISPINFO with the command id).
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"
#include "platform/winui/imagelist_impl.h"

#include <QPainter>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace qen::winui {
namespace {
// Implements the tool bar window class as a ToolbarState that toolbar_proc reaches through
// class_proc. Messages change the button list, and layout turns that list into rectangles which
// painting, hit testing, size queries and tooltips all read. Changes that can move buttons
// therefore run layout again, and painting runs it first in any case. A mouse press is remembered
// by button index, followed under capture and turned into a command on release by click. Some
// messages name a button by position and others by command id, which index_of resolves.
constexpr int kSeparatorWidth = 8;

// A button as the caller described it, with the client rectangle that layout gives it. The
// rectangle is empty while the button is hidden, which keeps it out of painting and hit testing.
struct Button {
    TBBUTTON b;
    CRect rect;
};

// The state of one tool bar window. Buttons are known by their position in the vector, so any
// index kept across messages must be dropped when an earlier button is removed.
struct ToolbarState : ClassState {
    explicit ToolbarState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    std::vector<Button> buttons;
    // Texts that buttons refer to by index. Strings are only appended, so indexes already given
    // out stay valid.
    std::vector<std::wstring> strings;
    // Borrowed handles: nothing here destroys them, so whoever sets a list must keep it alive
    // while it is set.
    HIMAGELIST images = nullptr, hot_images = nullptr, disabled_images = nullptr;
    SIZE bitmap{16, 15};
    SIZE button{23, 22};
    // Indexes into `buttons`, -1 for none.
    int hot = -1, pressed = -1;
    // Whether the mouse is still over the pressed button; it looks pushed only then, and only a
    // release there counts as a click.
    bool pressed_inside = false;
    HWND notify = nullptr;  // TB_SETPARENT
    // Made in WM_CREATE or given by TB_SETTOOLTIPS; either way it is destroyed with the bar.
    HWND tips = nullptr;
    DWORD ex_style = 0;

    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
    HWND target() const { return notify ? notify : notify_target(hwnd); }
    bool valid(int i) const { return i >= 0 && i < static_cast<int>(buttons.size()); }
    // Does not check the index: call valid() first.
    bool separator(int i) const { return (buttons[static_cast<size_t>(i)].b.fsStyle & BTNS_SEP) != 0; }

    // Gives the first button with the command when several share it. Separators are passed over,
    // or a search for command 0 could end on a gap.
    int index_of(int command) const {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].b.idCommand == command && !(buttons[i].b.fsStyle & BTNS_SEP)) return static_cast<int>(i);
        return -1;
    }

    std::wstring text_of(const TBBUTTON& b) const {
        // iString is either an index into `strings` or, from 0x10000 up, a pointer. A pointer is
        // read anew at each call, so the caller's string must outlive the button. -1 and indexes
        // past the end mean no text.
        if (b.iString >= 0 && b.iString < static_cast<INT_PTR>(strings.size())) return strings[static_cast<size_t>(b.iString)];
        if (b.iString >= 0x10000) return reinterpret_cast<LPCTSTR>(b.iString);  // a string of its own
        return {};
    }

    // The button size: the set size, wide enough for the image and the text.
    SIZE button_size(const TBBUTTON& b) const {
        SIZE s = button;
        const std::wstring text = text_of(b);
        if (text.empty()) return s;
        const QFontMetrics fm(window_qfont(hwnd));
        const int tw = fm.horizontalAdvance(to_qstring(text)) + 8;
        // With a 16 by 15 image and a text 40 wide, tw is 48. Beside the image the button becomes
        // 16 + 48 + 4 = 68 wide; below it, 48 wide and, for a font 13 high, 15 + 13 + 8 = 36 high.
        if (style() & TBSTYLE_LIST) s.cx = std::max<LONG>(s.cx, bitmap.cx + tw + 4);
        else s.cx = std::max<LONG>(s.cx, tw), s.cy = std::max<LONG>(s.cy, bitmap.cy + fm.height() + 8);
        return s;
    }

    // Places the buttons in list order from the client origin, in rows or, with CCS_VERT, in one
    // column. It sends no size change and paints nothing, so it can run before any query that
    // needs current rectangles.
    void layout() {
        CRect client;
        GetClientRect(hwnd, &client);
        const bool vertical = (style() & CCS_VERT) != 0;
        const bool wrapable = (style() & TBSTYLE_WRAPABLE) != 0;
        // row_height starts at the set button height and only grows, so a later row steps down by
        // the tallest button met so far.
        int x = 0, y = 0, row_height = button.cy;
        for (Button& btn : buttons) {
            if (btn.b.fsState & TBSTATE_HIDDEN) {
                // A hidden button takes no room; the next one moves into its place.
                btn.rect.SetRectEmpty();
                continue;
            }
            const bool sep = (btn.b.fsStyle & BTNS_SEP) != 0;
            // For a separator iBitmap is its width, not an image; zero or less gives the default
            // of 8. In a column the width is not used and the gap is always 8 high.
            const SIZE s = sep ? SIZE{btn.b.iBitmap > 0 ? btn.b.iBitmap : kSeparatorWidth, button.cy} : button_size(btn.b);
            if (vertical) {
                const int h = sep ? kSeparatorWidth : s.cy;
                btn.rect = CRect(0, y, sep ? button.cx : s.cx, y + h);
                y += h;
                continue;
            }
            // The test on x keeps a button wider than the client at the start of its row instead
            // of leaving an empty row above it. With a client 50 wide and buttons of 23, the third
            // would end at 69 and so starts the next row.
            if (wrapable && x > 0 && x + s.cx > client.Width()) x = 0, y += row_height;
            btn.rect = CRect(x, y, x + s.cx, y + s.cy);
            row_height = std::max<int>(row_height, s.cy);
            x += s.cx;
            // The wrap state breaks the row after this button, whatever the client width; on a
            // separator it also leaves a gap between the rows.
            if (btn.b.fsState & TBSTATE_WRAP) x = 0, y += row_height + (sep ? kSeparatorWidth : 0);
        }
        // The tooltip's tools carry the button rectangles, so they are sent again whenever these
        // may have moved.
        sync_tips();
    }

    // Separators and disabled buttons are found too; callers sort them out. Right and bottom edges
    // are outside a rectangle, so neighbours never both match.
    int hit(CPoint p) const {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].rect.PtInRect(p)) return static_cast<int>(i);
        return -1;
    }

    void draw_image(CDC& dc, const TBBUTTON& b, int x, int y, bool enabled, bool is_hot) {
        // The disabled list comes first for a disabled button, then the hot list for a hot one;
        // where the wanted list is not set, the normal one serves.
        HIMAGELIST list = !enabled && disabled_images ? disabled_images : is_hot && hot_images ? hot_images : images;
        if (!list || b.iBitmap < 0) return;
        if (enabled || list == disabled_images) {
            ImageList_Draw(list, b.iBitmap, dc.m_hDC, x, y, ILD_TRANSPARENT);
            return;
        }
        // No disabled images: the normal one in grey, faded.
        QImage image = image_list_image(list, b.iBitmap).convertToFormat(QImage::Format_ARGB32);
        // ARGB32 stores colour unmultiplied by alpha, so below each can be changed without
        // correcting the other.
        for (int row = 0; row < image.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int col = 0; col < image.width(); ++col) {
                const int g = qGray(line[col]);
                // Transparent pixels stay transparent. Opaque pure red has a qGray of 87 and
                // becomes grey 87 with alpha 127.
                line[col] = qRgba(g, g, g, qAlpha(line[col]) / 2);
            }
        }
        dc_painter(dc.m_hDC).drawImage(QPoint(x, y), image);
    }

    void paint(CDC& dc, bool erase) {
        // Laying out first means that setters which only store a value still show correctly at the
        // next paint.
        layout();
        CRect client;
        GetClientRect(hwnd, &client);
        if (erase && (style() & TBSTYLE_TRANSPARENT)) copy_parent_background(hwnd, dc);
        else if (erase) dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
        CFont* old_font = dc.SelectObject(CFont::FromHandle(window_font(hwnd)));
        dc.SetBkMode(TRANSPARENT);
        const bool flat = (style() & TBSTYLE_FLAT) != 0;
        const bool vertical = (style() & CCS_VERT) != 0;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Button& btn = buttons[i];
            if (btn.rect.IsRectEmpty()) continue;
            const TBBUTTON& b = btn.b;
            CRect r = btn.rect;
            if (b.fsStyle & BTNS_SEP) {
                const CPoint c = r.CenterPoint();
                if (vertical) dc.Draw3dRect(r.left + 2, c.y - 1, r.Width() - 4, 2, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
                else dc.Draw3dRect(c.x - 1, r.top + 2, 2, r.Height() - 4, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
                continue;
            }
            const bool enabled = (b.fsState & TBSTATE_ENABLED) && IsWindowEnabled(hwnd);
            const bool checked = (b.fsState & TBSTATE_CHECKED) != 0;
            // Checked, pressed by message, or pressed by the mouse while it is over the button.
            const bool down = checked || (b.fsState & TBSTATE_PRESSED) || (static_cast<int>(i) == pressed && pressed_inside);
            const bool is_hot = enabled && static_cast<int>(i) == hot;
            // A checked button gets the lighter face, except while the mouse holds it down.
            if (checked && !(static_cast<int>(i) == pressed && pressed_inside)) dc.FillSolidRect(&r, GetSysColor(COLOR_3DLIGHT));
            if (down) dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            else if (!flat || is_hot) dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
            // The image and text of a sunken button move one pixel right and down with it.
            const int shift = down ? 1 : 0;
            const std::wstring text = text_of(b);
            const bool list_text = (style() & TBSTYLE_LIST) != 0;
            // An image without text is centred: 16 by 15 in a button of 23 by 22 starts 3 pixels
            // in on both axes. With text beside it the image sits 4 from the left; with text
            // below, it is centred across and 3 from the top.
            const int ix = list_text || text.empty() ? r.left + (text.empty() ? (r.Width() - bitmap.cx) / 2 : 4) : r.left + (r.Width() - bitmap.cx) / 2;
            const int iy = list_text || text.empty() ? r.top + (r.Height() - bitmap.cy) / 2 : r.top + 3;
            draw_image(dc, b, ix + shift, iy + shift, enabled, is_hot);
            if (text.empty()) continue;
            CRect tr = r;
            if (list_text) tr.left = ix + bitmap.cx + 2;
            else tr.top = iy + bitmap.cy + 1;
            tr.OffsetRect(shift, shift);
            dc.SetTextColor(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            dc.DrawText(text.c_str(), static_cast<int>(text.size()), &tr,
                        DT_SINGLELINE | DT_VCENTER | (list_text ? DT_LEFT : DT_CENTER) | DT_NOPREFIX);
        }
        // The old font goes back before the DC is handed on, so the window's font is not left
        // selected in it.
        dc.SelectObject(old_font);
    }

    void set_hot(int i) {
        // Mouse moves within one button end here, without a repaint for each.
        if (i == hot) return;
        hot = i;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (i >= 0) {
            // Leave tracking lasts for one WM_MOUSELEAVE, so it is asked for again with each new
            // hot button. Without it the last button would stay hot after the mouse has gone.
            TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&tme);
        }
    }

    // The other buttons of the check group lose their check.
    void uncheck_group(int i) {
        // A group is an unbroken run of check group buttons around i; a separator, another kind of
        // button or the end of the list closes it. BTNS_CHECKGROUP combines two bits, hence the
        // comparison with the whole value.
        auto in_group = [&](int k) { return valid(k) && (buttons[static_cast<size_t>(k)].b.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP; };
        for (int k = i - 1; in_group(k); --k) buttons[static_cast<size_t>(k)].b.fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
        for (int k = i + 1; in_group(k); ++k) buttons[static_cast<size_t>(k)].b.fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
    }

    // The index must be valid; the button-up handler checks it. A click on a checked group button
    // leaves it checked, while a plain check button toggles.
    void click(int i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)].b;
        if ((b.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP) {
            b.fsState |= TBSTATE_CHECKED;
            uncheck_group(i);
        } else if (b.fsStyle & BTNS_CHECK) {
            b.fsState ^= TBSTATE_CHECKED;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        // The state is already changed, so the parent's handler reads the new one. The send stays
        // last because that handler may add or delete buttons, after which `b` would no longer be
        // valid.
        SendMessage(target(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.idCommand), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
    }

    // One tooltip tool per button, its text asked of the parent.
    void sync_tips() {
        if (!tips || !IsWindow(tips)) return;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const TBBUTTON& b = buttons[i].b;
            if (b.fsStyle & BTNS_SEP) continue;
            // The command id serves as the tool's id, so it comes back as idFrom when the tooltip
            // asks for the text and can be passed on to the parent.
            TOOLINFO ti{sizeof(ti), 0, hwnd, static_cast<UINT_PTR>(b.idCommand), buttons[i].rect, nullptr, LPSTR_TEXTCALLBACK, 0};
            SendMessage(tips, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }

    void add(int at, const TBBUTTON* list, int count) {
        if (!list || count <= 0) return;
        // A position past the end appends, and a negative one inserts at the front.
        at = std::clamp(at, 0, static_cast<int>(buttons.size()));
        std::vector<Button> added;
        for (int i = 0; i < count; ++i) added.push_back(Button{list[i], CRect()});
        buttons.insert(buttons.begin() + at, added.begin(), added.end());
        layout();
        InvalidateRect(hwnd, nullptr, FALSE);
    }

    void auto_size() {
        layout();
        const DWORD s = style();
        // A bar with CCS_NORESIZE is sized by its owner, as CToolBar does; only the layout is
        // brought up to date.
        if (s & CCS_NORESIZE) return;
        CRect parent;
        GetClientRect(GetParent(hwnd), &parent);
        int extent = 0;
        for (const Button& btn : buttons) extent = std::max<int>(extent, (s & CCS_VERT) ? btn.rect.right : btn.rect.bottom);
        // The farthest button edge, but at least one button, plus 2: a single row of buttons 22
        // high gives a bar 24 high.
        extent = std::max<int>(extent, (s & CCS_VERT) ? button.cx : button.cy) + 2;
        // A vertical bar takes the parent's full height and a horizontal one its full width.
        // CCS_NOPARENTALIGN keeps the position and changes only the size. CCS_BOTTOM shares bits
        // with other alignment styles, so below it is compared as a whole.
        if (s & CCS_VERT) SetWindowPos(hwnd, nullptr, 0, 0, extent, parent.Height(), SWP_NOZORDER | SWP_NOACTIVATE | ((s & CCS_NOPARENTALIGN) ? SWP_NOMOVE : 0));
        else if ((s & CCS_BOTTOM) == CCS_BOTTOM && !(s & CCS_NOPARENTALIGN))
            SetWindowPos(hwnd, nullptr, 0, parent.bottom - extent, parent.Width(), extent, SWP_NOZORDER | SWP_NOACTIVATE);
        else SetWindowPos(hwnd, nullptr, 0, 0, parent.Width(), extent, SWP_NOZORDER | SWP_NOACTIVATE | ((s & CCS_NOPARENTALIGN) ? SWP_NOMOVE : 0));
    }

    // Sets or clears one state bit of the button with the command. TRUE means that the button
    // exists, not that its state changed.
    LRESULT state_change(WPARAM command, BYTE flag, bool on) {
        const int i = index_of(static_cast<int>(command));
        if (i < 0) return FALSE;
        BYTE& state = buttons[static_cast<size_t>(i)].b.fsState;
        const BYTE before = state;
        state = on ? static_cast<BYTE>(state | flag) : static_cast<BYTE>(state & ~flag);
        if (flag == TBSTATE_CHECKED && on && (buttons[static_cast<size_t>(i)].b.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP) uncheck_group(i);
        if (state != before) {
            // Of the flags passed here only this one affects rectangles; for the others a repaint
            // is enough.
            if (flag == TBSTATE_HIDDEN) layout();
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return TRUE;
    }

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);
};

// Handles the window's messages. Positions from callers are checked with valid() before use and
// unknown commands come back from index_of as -1, so both end in a failure answer instead of an
// access outside the list.
LRESULT ToolbarState::proc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        case WM_CREATE: {
            const LRESULT r = DefWindowProc(hwnd, message, wp, lp);
            if (style() & TBSTYLE_TOOLTIPS)
                tips = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                      hwnd, nullptr, nullptr, nullptr);
            return r;
        }
        case WM_DESTROY:
            if (tips && IsWindow(tips)) DestroyWindow(tips);
            // Cleared so that messages arriving later in the teardown do not use the destroyed
            // window.
            tips = nullptr;
            return DefWindowProc(hwnd, message, wp, lp);
        case WM_PAINT: return paint_message(hwnd, wp, [this](CDC& dc) { paint(dc, true); });
        // Printed without PRF_ERASEBKGND, only the buttons are drawn over what the DC holds.
        case WM_PRINTCLIENT: return paint_message(hwnd, wp, [this, lp](CDC& dc) { paint(dc, (lp & PRF_ERASEBKGND) != 0); });
        // Painting fills the background itself, so a separate erase would only flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_SIZE: layout(); InvalidateRect(hwnd, nullptr, FALSE); return DefWindowProc(hwnd, message, wp, lp);
        case WM_MOUSEMOVE: {
            const CPoint p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            if (tips) {
                // The tooltip sees no mouse messages of this window by itself, so they are relayed
                // to it.
                MSG m{hwnd, message, wp, lp, 0, {0, 0}};
                SendMessage(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
            }
            const int i = hit(p);
            // While a button is held, moves only tell whether the mouse is over it; no other
            // button becomes hot.
            if (pressed >= 0) {
                const bool inside = i == pressed;
                if (inside != pressed_inside) pressed_inside = inside, InvalidateRect(hwnd, nullptr, FALSE);
                return 0;
            }
            // valid() has to come first, as hit gives -1 outside the buttons and the other tests
            // index the list.
            set_hot(valid(i) && !separator(i) && (buttons[static_cast<size_t>(i)].b.fsState & TBSTATE_ENABLED) ? i : -1);
            return 0;
        }
        case WM_MOUSELEAVE: set_hot(-1); return 0;
        // A double click counts as another press, so that quick repeated clicks are not lost.
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: {
            if (tips) {
                MSG m{hwnd, WM_LBUTTONDOWN, wp, lp, 0, {0, 0}};
                SendMessage(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
            }
            const int i = hit(CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
            if (!valid(i) || separator(i) || !(buttons[static_cast<size_t>(i)].b.fsState & TBSTATE_ENABLED)) return 0;
            pressed = i, pressed_inside = true;
            // Capture brings the button-up here even when the mouse is released outside the
            // window.
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_LBUTTONUP: {
            if (pressed < 0) return 0;
            const int i = pressed;
            const bool inside = hit(CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) == i;
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window;
            // that handler then finds nothing to cancel.
            pressed = -1, pressed_inside = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            // The state is tested again because the button may have been disabled between press
            // and release.
            if (inside && valid(i) && (buttons[static_cast<size_t>(i)].b.fsState & TBSTATE_ENABLED)) click(i);
            return 0;
        }
        case WM_CAPTURECHANGED: case WM_CANCELMODE:
            // lp names the window that takes the capture; taking it ourselves does not cancel the
            // press.
            if (pressed >= 0 && reinterpret_cast<HWND>(lp) != hwnd) pressed = -1, pressed_inside = false, InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_NOTIFY: {
            // The tooltip asks for a button's text: the parent answers for the command id.
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            if (hdr && hdr->hwndFrom == tips && hdr->code == TTN_GETDISPINFO) return SendMessage(target(), WM_NOTIFY, hdr->idFrom, lp);
            return DefWindowProc(hwnd, message, wp, lp);
        }
        case TB_BUTTONSTRUCTSIZE: return 0;
        case TB_SETIMAGELIST: case TB_SETHOTIMAGELIST: case TB_SETDISABLEDIMAGELIST: {
            HIMAGELIST& slot = message == TB_SETIMAGELIST ? images : message == TB_SETHOTIMAGELIST ? hot_images : disabled_images;
            HIMAGELIST old = slot;
            slot = reinterpret_cast<HIMAGELIST>(lp);
            // Only the normal list sets the sizes. The button grows to 7 more than the image but
            // never shrinks: images of 24 by 24 turn 23 by 22 into 31 by 31. A null list leaves
            // the sizes alone.
            if (message == TB_SETIMAGELIST && slot) {
                const QSize s = image_list_size(slot);
                bitmap = SIZE{s.width(), s.height()};
                button = SIZE{std::max<LONG>(button.cx, bitmap.cx + 7), std::max<LONG>(button.cy, bitmap.cy + 7)};
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            // The replaced list goes back to the caller, since it is not destroyed here.
            return reinterpret_cast<LRESULT>(old);
        }
        case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(images);
        case TB_GETHOTIMAGELIST: return reinterpret_cast<LRESULT>(hot_images);
        case TB_ADDBUTTONS: add(static_cast<int>(buttons.size()), reinterpret_cast<const TBBUTTON*>(lp), static_cast<int>(wp)); return TRUE;
        // The signed cast keeps a negative position negative, so that add moves it to the front.
        case TB_INSERTBUTTON: add(static_cast<int>(static_cast<intptr_t>(wp)), reinterpret_cast<const TBBUTTON*>(lp), 1); return TRUE;
        case TB_DELETEBUTTON: {
            const int i = static_cast<int>(wp);
            if (!valid(i)) return FALSE;
            if (tips) {
                // The tool is removed before the button, while its command id can still be read.
                TOOLINFO ti{sizeof(ti), 0, hwnd, static_cast<UINT_PTR>(buttons[wp].b.idCommand), {}, nullptr, nullptr, 0};
                SendMessage(tips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
            }
            buttons.erase(buttons.begin() + i);
            // Later buttons move down by one, so kept indexes could point to the wrong button.
            hot = pressed = -1;
            layout();
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case TB_BUTTONCOUNT: return static_cast<LRESULT>(buttons.size());
        case TB_GETBUTTON: {
            auto* out = reinterpret_cast<TBBUTTON*>(lp);
            if (!out || !valid(static_cast<int>(wp))) return FALSE;
            *out = buttons[wp].b;
            return TRUE;
        }
        case TB_COMMANDTOINDEX: return index_of(static_cast<int>(wp));
        case TB_SETCMDID:
            if (!valid(static_cast<int>(wp))) return FALSE;
            buttons[wp].b.idCommand = static_cast<int>(lp);
            return TRUE;
        case TB_ENABLEBUTTON: return state_change(wp, TBSTATE_ENABLED, LOWORD(static_cast<uintptr_t>(lp)) != 0);
        case TB_CHECKBUTTON: return state_change(wp, TBSTATE_CHECKED, LOWORD(static_cast<uintptr_t>(lp)) != 0);
        case TB_PRESSBUTTON: return state_change(wp, TBSTATE_PRESSED, LOWORD(static_cast<uintptr_t>(lp)) != 0);
        case TB_HIDEBUTTON: return state_change(wp, TBSTATE_HIDDEN, LOWORD(static_cast<uintptr_t>(lp)) != 0);
        case TB_INDETERMINATE: return state_change(wp, TBSTATE_INDETERMINATE, LOWORD(static_cast<uintptr_t>(lp)) != 0);
        case TB_ISBUTTONENABLED: case TB_ISBUTTONCHECKED: case TB_ISBUTTONPRESSED: case TB_ISBUTTONHIDDEN: {
            const int i = index_of(static_cast<int>(wp));
            if (i < 0) return 0;
            const BYTE flag = message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                              : message == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED : TBSTATE_HIDDEN;
            return (buttons[static_cast<size_t>(i)].b.fsState & flag) ? TRUE : FALSE;
        }
        case TB_SETSTATE: {
            const int i = index_of(static_cast<int>(wp));
            if (i < 0) return FALSE;
            // Replaces all the state bits at once and, unlike TB_CHECKBUTTON, leaves the rest of a
            // check group alone. The hidden and wrap bits can move buttons, hence the layout.
            buttons[static_cast<size_t>(i)].b.fsState = static_cast<BYTE>(LOWORD(static_cast<uintptr_t>(lp)));
            layout();
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case TB_GETSTATE: {
            const int i = index_of(static_cast<int>(wp));
            return i < 0 ? -1 : buttons[static_cast<size_t>(i)].b.fsState;
        }
        case TB_GETITEMRECT: case TB_GETRECT: {
            layout();
            // TB_GETITEMRECT takes a position, TB_GETRECT a command id.
            const int i = message == TB_GETITEMRECT ? static_cast<int>(wp) : index_of(static_cast<int>(wp));
            auto* r = reinterpret_cast<RECT*>(lp);
            if (!r || !valid(i)) return FALSE;
            *r = buttons[static_cast<size_t>(i)].rect;
            return TRUE;
        }
        case TB_SETBUTTONSIZE:
            // The low word is the width and the high word the height.
            button = SIZE{LOWORD(static_cast<uintptr_t>(lp)), HIWORD(static_cast<uintptr_t>(lp))};
            layout();
            return TRUE;
        case TB_SETBITMAPSIZE:
            bitmap = SIZE{LOWORD(static_cast<uintptr_t>(lp)), HIWORD(static_cast<uintptr_t>(lp))};
            return TRUE;
        case TB_GETBUTTONSIZE: return MAKELRESULT(static_cast<WORD>(button.cx), static_cast<WORD>(button.cy));
        case TB_AUTOSIZE: auto_size(); return 0;
        case TB_SETSTYLE: SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(lp)); layout(); InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case TB_GETSTYLE: return style();
        case TB_SETEXTENDEDSTYLE: { const DWORD old = ex_style; ex_style = static_cast<DWORD>(lp); return old; }
        case TB_GETEXTENDEDSTYLE: return ex_style;
        case TB_GETBUTTONINFO: case TB_SETBUTTONINFO: {
            auto* info = reinterpret_cast<TBBUTTONINFO*>(lp);
            if (!info) return -1;
            // wp is a position only with TBIF_BYINDEX; otherwise it is a command id. Both messages
            // answer -1 when no button matches.
            const int i = (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wp) : index_of(static_cast<int>(wp));
            if (!valid(i)) return -1;
            Button& btn = buttons[static_cast<size_t>(i)];
            if (message == TB_GETBUTTONINFO) {
                if (info->dwMask & TBIF_COMMAND) info->idCommand = btn.b.idCommand;
                if (info->dwMask & TBIF_IMAGE) info->iImage = btn.b.iBitmap;
                if (info->dwMask & TBIF_STATE) info->fsState = btn.b.fsState;
                if (info->dwMask & TBIF_STYLE) info->fsStyle = btn.b.fsStyle;
                if (info->dwMask & TBIF_LPARAM) info->lParam = btn.b.dwData;
                if (info->dwMask & TBIF_SIZE) info->cx = static_cast<WORD>(btn.rect.Width());
                if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
                    const std::wstring t = text_of(btn.b);
                    // cchText counts the ending zero, so a buffer of 256 takes up to 255
                    // characters and longer text is cut.
                    const size_t n = std::min<size_t>(t.size(), static_cast<size_t>(info->cchText - 1));
                    std::wmemcpy(info->pszText, t.data(), n);
                    info->pszText[n] = 0;
                }
                return i;
            }
            if (info->dwMask & TBIF_COMMAND) btn.b.idCommand = info->idCommand;
            if (info->dwMask & TBIF_IMAGE) btn.b.iBitmap = info->iImage;
            if (info->dwMask & TBIF_STATE) btn.b.fsState = info->fsState;
            if (info->dwMask & TBIF_STYLE) btn.b.fsStyle = info->fsStyle;
            if (info->dwMask & TBIF_LPARAM) btn.b.dwData = info->lParam;
            if ((info->dwMask & TBIF_TEXT) && info->pszText) {
                // The text is copied, so the caller's buffer is free afterwards. A new entry is
                // made instead of changing the old one, which other buttons may share.
                strings.emplace_back(info->pszText);
                btn.b.iString = static_cast<INT_PTR>(strings.size() - 1);
            }
            layout();
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case TB_HITTEST: {
            layout();
            const auto* p = reinterpret_cast<const POINT*>(lp);
            if (!p) return -1;
            const int i = hit(CPoint(*p));
            if (i < 0) return -1;
            // Separator 2 answers -3. Separator 0 answers -1, the same as no button.
            return separator(i) ? -i - 1 : i;  // a separator answers negative
        }
        case TB_GETHOTITEM: return hot;
        // An invalid position clears the hot button.
        case TB_SETHOTITEM: { const int old = hot; set_hot(valid(static_cast<int>(wp)) ? static_cast<int>(wp) : -1); return old; }
        case TB_ADDSTRING: {
            // A list of strings, each ended by a zero, the list by an empty one.
            if (wp) return -1;  // strings from resources are not kept by the layer
            const auto* s = reinterpret_cast<LPCTSTR>(lp);
            if (!s) return -1;
            // The answer is the index of the first new string: with three already held, a list of
            // two returns 3, and the buttons use 3 and 4.
            const int first = static_cast<int>(strings.size());
            while (*s) {
                strings.emplace_back(s);
                s += std::wcslen(s) + 1;
            }
            return first;
        }
        case TB_GETBUTTONTEXT: {
            const int i = index_of(static_cast<int>(wp));
            if (i < 0) return -1;
            const std::wstring t = text_of(buttons[static_cast<size_t>(i)].b);
            // No buffer size is passed, so the buffer must hold the text and its ending zero. A
            // null pointer asks for the length alone.
            if (auto* out = reinterpret_cast<LPTSTR>(lp)) std::wcscpy(out, t.c_str());
            return static_cast<LRESULT>(t.size());
        }
        case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(tips);
        // The new tooltip window gets a tool for each button at once, without waiting for the next
        // layout.
        case TB_SETTOOLTIPS: tips = reinterpret_cast<HWND>(wp); sync_tips(); return 0;
        // Returns the window that was really being notified, even when none had been set. Setting
        // null goes back to the default target.
        case TB_SETPARENT: { const HWND old = target(); notify = reinterpret_cast<HWND>(wp); return reinterpret_cast<LRESULT>(old); }
        default: return DefWindowProc(hwnd, message, wp, lp);
    }
}
}  // namespace

LRESULT toolbar_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<ToolbarState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
