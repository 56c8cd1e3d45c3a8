// The dialog class: the default processing of dialogs (default button, focus, background, the
// close box as Cancel) and the dialog units of their fonts.
#include "platform/winui/dialog_impl.h"

#include <QEventLoop>

#include <cmath>
#include <cstdlib>

namespace qen::winui {

// Answers the messages a dialog handles itself, and ends, measures and scales dialogs. Messages
// enter through dialog_proc and class_proc and end up in proc; the free functions find the same
// per-window DialogState through state_of, and a window without one is not a dialog to them. That
// state holds the default button, the control to give the focus back to, and the base units
// MapDialogRect scales by. A loop set in it is told to quit by EndDialog or, failing that, when
// the state is destroyed, so it does not go on waiting for a dialog that is gone.
DialogState::~DialogState() {
    if (loop) loop->quit();
    if (own_font && font) DeleteObject(font);
}

// The width is the average over the 52 letters, rounded: an extent of 327 gives 327 / 26 = 12,
// then (12 + 1) / 2 = 6. A measurement of zero or less falls back to 6 by 13, so later scaling
// never collapses to nothing.
SIZE dialog_base_units(HFONT font) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc.m_hDC, font);
    static const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const CSize extent = dc.GetTextExtent(letters, 52);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    SelectObject(dc.m_hDC, old);
    SIZE base{(extent.cx / 26 + 1) / 2, tm.tmHeight};
    if (base.cx <= 0) base.cx = 6;
    if (base.cy <= 0) base.cy = 13;
    return base;
}

bool is_dialog(HWND hwnd) { return state_of<DialogState>(hwnd) != nullptr; }

void focus_dialog_control(HWND dialog, HWND ctl) {
    if (!ctl) return;
    // An edit that gets the focus from the dialog keys shows its whole text selected.
    if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(ctl, EM_SETSEL, 0, -1);
    SetFocus(ctl);
    // Remembered so that WM_SETFOCUS can hand the focus back to this control. The state is looked
    // up after SetFocus, whose messages run handlers that may change the dialog.
    if (DialogState* s = state_of<DialogState>(dialog)) s->last_focus = ctl;
}

LRESULT dialog_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<DialogState>(hwnd, message, wp, lp); }

LRESULT DialogState::proc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        // An id of 0 means no default button, so the reply then lacks the DC_HASDEFID mark too.
        case DM_GETDEFID: return def_id ? MAKELRESULT(static_cast<WORD>(def_id), DC_HASDEFID) : 0;
        case DM_SETDEFID: {
            // The old id is kept so its button can lose the default look. Controls that do not
            // report themselves as push buttons are left alone, and setting the same id again does
            // not flicker the button.
            const UINT old = def_id;
            def_id = static_cast<UINT>(wp);
            // The buttons show which one Enter presses.
            if (HWND b = GetDlgItem(hwnd, static_cast<int>(old)); b && old != def_id &&
                                                                  (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
                SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            if (HWND b = GetDlgItem(hwnd, static_cast<int>(def_id)); b && (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
                SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return TRUE;
        }
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wp);
            // Whoever handles WM_CTLCOLORDLG picks the background; a null answer means the button
            // face colour.
            auto brush = reinterpret_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(hwnd)));
            if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
            RECT rc;
            GetClientRect(hwnd, &rc);
            CDC::FromHandle(dc)->FillRect(&rc, CBrush::FromHandle(brush));
            return TRUE;
        }
        case WM_CLOSE: {
            // The close box is the Cancel button, when there is one to press.
            HWND cancel = GetDlgItem(hwnd, IDCANCEL);
            // A disabled Cancel button blocks closing altogether. With no such button the command
            // is still sent, with a null handle, and its handler decides whether the dialog ends;
            // nothing is destroyed here.
            if (cancel && !IsWindowEnabled(cancel)) return 0;
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        case WM_NEXTDLGCTL: {
            // With lp set, wp is the control's handle; otherwise wp is a direction, nonzero for
            // the previous tab stop.
            HWND target = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(hwnd, GetFocus(), wp != 0);
            focus_dialog_control(hwnd, target);
            return 0;
        }
        case WM_SETFOCUS: {
            // The dialog passes the focus on to the control that had it last, or the first one.
            HWND target = last_focus && IsWindow(last_focus) && IsChild(hwnd, last_focus) ? last_focus
                                                                                          : GetNextDlgTabItem(hwnd, nullptr, FALSE);
            if (target && IsWindowEnabled(target)) SetFocus(target);
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                const HWND f = GetFocus();
                if (f && IsChild(hwnd, f)) last_focus = f;
            }
            return DefWindowProc(hwnd, message, wp, lp);
        case WM_SETFONT:
            // Only the first font is kept, and own_font stays as it is, so a font received here is
            // not taken over for deletion.
            if (!font) font = reinterpret_cast<HFONT>(wp);
            return DefWindowProc(hwnd, message, wp, lp);
        default: return DefWindowProc(hwnd, message, wp, lp);
    }
}

}  // namespace qen::winui

using namespace qen::winui;

BOOL EndDialog(HWND hwnd, INT_PTR result) {
    DialogState* s = state_of<DialogState>(hwnd);
    if (!s) return FALSE;
    s->result = result;
    s->ended = true;
    // The owner is enabled before the dialog is hidden; while it is disabled, the system would
    // have to activate some other window. Clearing the field first makes this happen once.
    if (HWND owner = s->disabled_owner) {
        s->disabled_owner = nullptr;
        EnableWindow(owner, TRUE);
    }
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    // Hiding the window sends messages whose handlers may destroy the dialog, so the state is
    // looked up anew instead of using s.
    if (DialogState* still = state_of<DialogState>(hwnd); still && still->loop) still->loop->quit();
    return TRUE;
}

// Horizontal units are quarters of the base width, vertical ones eighths of its height. With a 6
// by 13 base, x = 7 gives 10.5 and becomes 11, and y = 10 gives 16.25 and becomes 16.
BOOL MapDialogRect(HWND hwnd, LPRECT rect) {
    DialogState* s = state_of<DialogState>(hwnd);
    if (!s || !rect) return FALSE;
    // Rounded to the nearest pixel, as the platform's MulDiv does.
    auto scale = [](LONG v, LONG num, LONG den) { return static_cast<LONG>(std::lround(static_cast<double>(v) * num / den)); };
    rect->left = scale(rect->left, s->base.cx, 4);
    rect->right = scale(rect->right, s->base.cx, 4);
    rect->top = scale(rect->top, s->base.cy, 8);
    rect->bottom = scale(rect->bottom, s->base.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    const SIZE base = dialog_base_units(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy)));
}
