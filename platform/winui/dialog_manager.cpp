// The dialog keys and the dialog-item helpers: Tab and Shift+Tab through the tab stops, arrows
// inside a group, Enter for the default button and Esc for Cancel; checking buttons and
// reading and writing item texts and numbers.
#include "platform/winui/dialog_impl.h"

#include <cwchar>
#include <cwctype>
#include <climits>
#include <utility>
#include <vector>

namespace qen::winui {
namespace {
bool usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

// The controls of a dialog in tab order, going into child dialogs and other control parents.
void collect_controls(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const bool container = (GetWindowLong(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) || is_dialog(c);
        if (container && usable(c)) {
            collect_controls(c, out);
            continue;
        }
        out.push_back(c);
    }
}

size_t index_of(const std::vector<HWND>& v, HWND h) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == h || IsChild(v[i], h)) return i;
    return v.size();
}

bool is_group_start(HWND h) { return (GetWindowLong(h, GWL_STYLE) & WS_GROUP) != 0; }

HWND press_button(HWND dialog, int id, HWND button) {
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return nullptr;
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return button;
}

bool key_down(int vk) { return GetKeyState(vk) < 0; }

// The dialog that holds `control`: the nearest dialog above it, `dialog` at the farthest.
HWND holder_of(HWND dialog, HWND control) {
    if (control == dialog) return dialog;
    for (HWND p = GetParent(control); p && p != dialog; p = GetParent(p))
        if (is_dialog(p)) return p;
    return dialog;
}

// The button Enter presses from `focus`, and the dialog its command goes to: the default button
// of the nearest dialog above the focus that has one (a page's own, such as a login page's
// "log in", drawn as the default where the user types), else `dialog`'s default, else IDOK.
std::pair<HWND, int> default_button(HWND dialog, HWND focus) {
    for (HWND p = holder_of(dialog, focus);; p = holder_of(dialog, p)) {
        const LRESULT def = SendMessage(p, DM_GETDEFID, 0, 0);
        if (HIWORD(static_cast<uintptr_t>(def)) == DC_HASDEFID) return {p, LOWORD(static_cast<uintptr_t>(def))};
        if (p == dialog) return {dialog, IDOK};
    }
}

// A key that is no dialog key, handled by its window: the key, then its characters.
BOOL take_key(const MSG* msg) {
    DispatchMessage(msg);
    if (IsWindow(msg->hwnd)) TranslateMessage(msg);
    return TRUE;
}
}  // namespace
}  // namespace qen::winui

using namespace qen::winui;

HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous) {
    std::vector<HWND> all;
    collect_controls(dialog, all);
    std::vector<HWND> stops;
    for (HWND h : all)
        if ((GetWindowLong(h, GWL_STYLE) & WS_TABSTOP) && usable(h)) stops.push_back(h);
    if (stops.empty()) return nullptr;
    const size_t at = ctl ? index_of(stops, ctl) : stops.size();
    if (at == stops.size()) {
        // From a control that is no tab stop: the stops around it in the whole order.
        if (!ctl) return previous ? stops.back() : stops.front();
        const size_t pos = index_of(all, ctl);
        if (previous) {
            for (size_t i = pos; i-- > 0;)
                if (index_of(stops, all[i]) < stops.size()) return all[i];
            return stops.back();
        }
        for (size_t i = pos + 1; i < all.size(); ++i)
            if (index_of(stops, all[i]) < stops.size()) return all[i];
        return stops.front();
    }
    const size_t n = stops.size();
    return stops[previous ? (at + n - 1) % n : (at + 1) % n];
}

HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, BOOL previous) {
    std::vector<HWND> all;
    collect_controls(dialog, all);
    const size_t at = index_of(all, ctl);
    if (at == all.size()) return nullptr;
    // The group runs from the last WS_GROUP control at or before `ctl` to before the next one.
    size_t first = at;
    while (first > 0 && !is_group_start(all[first])) --first;
    size_t last = at + 1;
    while (last < all.size() && !is_group_start(all[last])) ++last;
    const size_t n = last - first;
    for (size_t step = 1; step < n; ++step) {
        const size_t i = first + (previous ? (at - first + n - step) % n : (at - first + step) % n);
        if (usable(all[i])) return all[i];
    }
    return ctl;
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    // The dialog's keyboard input is the dialog's: what it does not use as a dialog key goes to
    // its window here, so that the windows above (a modal dialog's owner, the frame that types
    // letters into its keyboard wizard) never see it.
    if (msg->message != WM_KEYDOWN) return take_key(msg);
    const UINT code = static_cast<UINT>(SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    if (code & DLGC_WANTALLKEYS) return take_key(msg);
    switch (msg->wParam) {
        case VK_TAB: {
            if ((code & DLGC_WANTTAB) || key_down(VK_CONTROL) || key_down(VK_MENU)) return take_key(msg);
            focus_dialog_control(dialog, GetNextDlgTabItem(dialog, msg->hwnd, key_down(VK_SHIFT)));
            return TRUE;
        }
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return take_key(msg);
            const HWND next = GetNextDlgGroupItem(dialog, msg->hwnd, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            if (!next || next == msg->hwnd) return TRUE;
            SetFocus(next);
            // Moving onto an automatic radio button checks it, as a click would.
            if ((SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                (GetWindowLong(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessage(next, BM_CLICK, 0, 0);
            return TRUE;
        }
        case VK_RETURN: {
            // A button's command goes to the dialog that holds it, as its click's does: a page
            // inside the dialog when it lies on one.
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                press_button(holder_of(dialog, msg->hwnd), GetDlgCtrlID(msg->hwnd), msg->hwnd);
                return TRUE;
            }
            const auto [holder, id] = default_button(dialog, msg->hwnd);
            press_button(holder, id, GetDlgItem(holder, id));
            return TRUE;
        }
        case VK_ESCAPE: case VK_CANCEL:
            press_button(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
            return TRUE;
        default: return take_key(msg);
    }
}

// ---- dialog items ----

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND b = GetDlgItem(dialog, id);
    if (!b) return FALSE;
    SendMessage(b, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND b = GetDlgItem(dialog, id);
    return b ? static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (HWND b = GetDlgItem(dialog, id)) SendMessage(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

UINT GetDlgItemText(HWND dialog, int id, LPTSTR buf, int max_count) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (buf && max_count > 0) buf[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(c, buf, max_count));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(dialog, id);
    if (!c) return 0;
    const int n = GetWindowTextLength(c);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowText(c, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    // Blanks around a decimal number, with a sign when signed; anything else fails.
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (is_signed && i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    long long value = 0;
    const size_t digits_at = i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i++] - L'0');
        if (value > 0xFFFFFFFFLL) return 0;
    }
    while (i < text.size() && std::iswspace(text[i])) ++i;
    if (i == digits_at || i != text.size()) return 0;
    if (negative) value = -value;
    if (is_signed ? (value < INT_MIN || value > INT_MAX) : value > UINT_MAX) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    const std::wstring text = is_signed ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wp, LPARAM lp) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wp, lp) : 0;
}

// ---- CWnd forms ----

void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
void CWnd::CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }

int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    return 0;
}

UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL is_signed) const { return ::GetDlgItemInt(m_hWnd, id, translated, is_signed); }
void CWnd::SetDlgItemInt(int id, UINT value, BOOL is_signed) { ::SetDlgItemInt(m_hWnd, id, value, is_signed); }

int CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    if (CWnd* c = GetDlgItem(id)) c->GetWindowText(text);
    return text.GetLength();
}

int CWnd::GetDlgItemText(int id, LPTSTR buf, int max_count) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, id, buf, max_count));
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemText(m_hWnd, id, text); }

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wp, LPARAM lp) const {
    return ::SendDlgItemMessage(m_hWnd, id, message, wp, lp);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* ctl, BOOL previous) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, ctl ? ctl->m_hWnd : nullptr, previous));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* ctl, BOOL previous) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, ctl ? ctl->m_hWnd : nullptr, previous));
}
