// What the standard controls share: notifications to the parent, the parent's colours, fonts,
// transparent backgrounds and the desktop style's drawing of check boxes and button frames.
#include "platform/winui/control_impl.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace qen::winui {

// The owner counts only while it is still a window and the control isn't a child; otherwise the
// parent's handle is taken. The result is null when there is neither, so the senders below test it
// first.
HWND notify_target(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return nullptr;
    if (impl->wnd && impl->wnd->m_hWndOwner && IsWindow(impl->wnd->m_hWndOwner) && !impl->is_child())
        return impl->wnd->m_hWndOwner;
    return impl->parent ? impl->parent->hwnd : nullptr;
}

// Fills the header in place, so `hdr` may be the head of a larger structure: SendMessage returns
// after the parent has handled it, and the caller can then read what the parent wrote there. With
// no target the result is 0, the same as a parent's answer of 0.
LRESULT notify_parent(HWND hwnd, UINT code, NMHDR* hdr) {
    const HWND parent = notify_target(hwnd);
    if (!parent || !hdr) return 0;
    hdr->hwndFrom = hwnd;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    hdr->code = code;
    return SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

LRESULT notify_parent(HWND hwnd, UINT code) {
    NMHDR hdr{};
    return notify_parent(hwnd, code, &hdr);
}

void command_parent(HWND hwnd, UINT code) {
    const HWND parent = notify_target(hwnd);
    if (!parent) return;
    // The id goes in the low word and the code in the high word, each cut to 16 bits: id 5 with
    // code 0x300 gives 0x03000005.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(hwnd));
}

bool CtlColors::hollow() const {
    const BrushData* b = brush_of(brush);
    return b && b->style == BS_NULL;
}

bool CtlColors::solid(COLORREF* color) const {
    // Tested before the handle lookup, since such a value is a number and no handle: COLOR_WINDOW
    // + 1 is 6, so system colour 5 is read. `color` is written only when the result is true.
    const uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    // A system colour index plus one may stand for a brush.
    if (v > 0 && v <= 31) {
        *color = GetSysColor(static_cast<int>(v - 1));
        return true;
    }
    const BrushData* b = brush_of(brush);
    if (!b || b->style != BS_SOLID) return false;
    *color = b->color;
    return true;
}

CtlColors ask_ctl_colors(HWND hwnd, UINT message, HDC hdc) {
    CtlColors c;
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc) return c;
    const bool window_like = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    // The defaults go into the DC before the parent is asked, so a parent that sets nothing leaves
    // the system colours to be read back below.
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(window_like ? COLOR_WINDOW : COLOR_BTNFACE));
    dc->SetBkMode(OPAQUE);
    const HWND parent = notify_target(hwnd);
    if (parent) c.brush = reinterpret_cast<HBRUSH>(SendMessage(parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
    // A parent that answers 0, or no parent at all, gets the system brush that matches the default
    // background.
    if (!c.brush) c.brush = GetSysColorBrush(window_like ? COLOR_WINDOW : COLOR_BTNFACE);
    c.text = dc->GetTextColor();
    c.back = dc->GetBkColor();
    c.bk_mode = dc->GetBkMode();
    return c;
}

void copy_parent_background(HWND hwnd, CDC& dc) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !impl->parent || !impl->is_child()) return;
    WndImpl* parent = impl->parent;
    // Adds up offsets to reach the parent's backing image: a control at (10, 20) with its client
    // origin at (2, 2), in a parent whose client origin is (0, 25), reads from (12, 47).
    const QPoint at = impl->window_rect.topLeft() + impl->client_origin() + parent->client_origin();
    const QRect source(at, impl->client_rect.size());
    QPainter& p = dc_painter(dc.m_hDC);
    // The painter belongs to the DC and outlives this call, so the changed composition mode must
    // be undone.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), parent->backing, source);
    p.restore();
}

HFONT window_font(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    // A font handle that no longer resolves to font data falls back like a font never set.
    if (impl && impl->font && font_of(impl->font)) return impl->font;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

QFont window_qfont(HWND hwnd) {
    const FontData* f = font_of(window_font(hwnd));
    return f ? f->font : QApplication::font();
}

std::wstring window_text(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl ? impl->text : std::wstring();
}

bool has_focus_within(HWND hwnd) {
    const HWND f = GetFocus();
    // The test of `f` keeps a null `hwnd` from matching when nothing has the focus.
    return f && (f == hwnd || IsChild(hwnd, f));
}

bool equals_no_case(const std::wstring& a, const std::wstring& b) {
    // The sizes must be compared first: std::equal reads as many characters from `b` as `a` has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

int compare_no_case(const std::wstring& a, const std::wstring& b, size_t n) {
    // Both lengths are cut to `n` before anything is compared: "abc" and "ABD" are equal for n = 2
    // and give -1 for n = 3. When one text is the start of the other, the shorter sorts first.
    const size_t la = std::min(a.size(), n), lb = std::min(b.size(), n);
    for (size_t i = 0; i < std::min(la, lb); ++i) {
        const wint_t x = std::towlower(a[i]), y = std::towlower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return la == lb ? 0 : la < lb ? -1 : 1;
}

// Expects bare "\n" breaks; an existing "\r\n" would become "\r\r\n".
QString to_platform_text(QString s) { return s.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
// Pairs are replaced before lone "\r"; the other way round, each "\r\n" would turn into two
// breaks.
QString from_platform_text(QString s) { return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

LRESULT copy_text(const QString& text, WPARAM max_count, LPARAM buffer) {
    auto* buf = reinterpret_cast<LPTSTR>(buffer);
    const int max = static_cast<int>(max_count);
    if (!buf || max <= 0) return 0;
    const std::wstring w = from_qstring(text);
    // One place is kept for the terminator: "hello" with a count of 4 is copied as "hel" and
    // returns 3.
    const int n = std::min<int>(max - 1, static_cast<int>(w.size()));
    std::wmemcpy(buf, w.data(), static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

std::wstring text_in_buffer(const wchar_t* buf, size_t capacity) {
    return buf ? std::wstring(buf, ::wcsnlen(buf, capacity)) : std::wstring();
}

LRESULT edit_dlg_code(DWORD style, LPARAM lp) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (style & ES_MULTILINE) {
        // Enter goes to the edit only with ES_WANTRETURN; Esc and Tab stay the dialog's.
        const auto* m = reinterpret_cast<const MSG*>(lp);
        // A query that carries no key press, such as one with `lp` 0, leaves this false, and a
        // multi-line edit then asks for all keys.
        const bool key = m && m->message == WM_KEYDOWN;
        if (!key || (m->wParam == VK_RETURN ? (style & ES_WANTRETURN) != 0 : m->wParam != VK_ESCAPE && m->wParam != VK_TAB))
            code |= DLGC_WANTALLKEYS;
    }
    return code;
}

QPainter& dc_painter(HDC hdc) { return dc_of(hdc)->painter(); }

QImage draw_item_image(const QRect& item, const std::function<void(HDC)>& draw) {
    if (item.isEmpty()) return QImage();
    QImage blank(item.size(), QImage::Format_RGB32);
    // Opaque white, so whatever `draw` leaves untouched comes out white.
    blank.fill(0xFFFFFFFF);
    const HBITMAP bitmap = bitmap_from_image(blank);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    // Moves the item's corner to the bitmap's first pixel: for an item at (0, 40), drawing at y =
    // 40 lands in row 0.
    CDC::FromHandle(dc)->SetWindowOrg(item.x(), item.y());
    draw(dc);
    // The bitmap has to leave the DC before the DC is deleted and the bitmap itself is freed.
    SelectObject(dc, old);
    DeleteDC(dc);
    QImage result;
    // A deep copy, because the bitmap that holds these pixels is deleted next.
    if (BitmapData* b = bitmap_of(bitmap)) result = b->image.copy();
    DeleteObject(bitmap);
    return result;
}

void draw_check_box(QPainter& p, const QRect& r, int state, bool radio, bool enabled, bool hot) {
    QStyleOptionButton opt;
    opt.rect = r;
    opt.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    // Any state other than checked or indeterminate is drawn as unchecked.
    opt.state |= state == BST_CHECKED ? QStyle::State_On : state == BST_INDETERMINATE ? QStyle::State_NoChange : QStyle::State_Off;
    if (hot) opt.state |= QStyle::State_MouseOver;
    QApplication::style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &opt, &p);
}

void draw_push_frame(QPainter& p, const QRect& r, bool pressed, bool is_default, bool enabled, bool hot, bool flat) {
    QStyleOptionButton opt;
    opt.rect = r;
    opt.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    opt.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (hot) opt.state |= QStyle::State_MouseOver;
    if (is_default) opt.features |= QStyleOptionButton::DefaultButton;
    if (flat) opt.features |= QStyleOptionButton::Flat;
    // Draws the bevel alone; the label is left to the caller.
    QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p);
}

}  // namespace qen::winui
