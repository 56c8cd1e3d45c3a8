/*
 * Answers the control-colour messages that a parent reflects to its static, button and edit
 * controls. Each OnChildNotify tries ReflectCtlColor first and hands whatever that leaves to its
 * standard base class. A message it takes gets the colours set in the DC and the kept brush as its
 * result.
 */
#include "controls/widgets/color_controls.h"

IMPLEMENT_DYNAMIC(CStaticEx, CStatic)
IMPLEMENT_DYNAMIC(CButtonEx, CButton)
IMPLEMENT_DYNAMIC(CEditEx, CEdit)

namespace {
// Relies on the WM_CTLCOLOR codes being consecutive, from 0x0132 (message box) to 0x0138 (static).
bool is_ctl_color(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// Gives the window a new font; the old one is deleted once the window no longer uses it.
void give_font(CWnd& wnd, std::unique_ptr<CFont>& font, int point_size, const wchar_t* face) {
    auto next = std::make_unique<CFont>();
    // On failure the control keeps the font it has.
    if (!next->CreatePointFont(point_size, face)) return;
    if (wnd.m_hWnd) wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(next->m_hObject), TRUE);
    font = std::move(next);
}
}  // namespace

CControlColors::CControlColors() { bkBrush.CreateSolidBrush(bkColor); }

// The brush is rebuilt with the colour because CtlColor hands out both. No repaint is requested,
// so the change shows when the control next paints.
void CControlColors::SetBkColor(COLORREF c) {
    bkColor = c;
    bkBrush.DeleteObject();
    bkBrush.CreateSolidBrush(c);
}

HBRUSH CControlColors::CtlColor(CDC* dc) {
    if (dc) {
        dc->SetTextColor(foreColor);
        dc->SetBkColor(bkColor);
    }
    // The brush stays owned by this object: the receiver must not delete it, and the next
    // SetBkColor replaces it.
    return static_cast<HBRUSH>(bkBrush.m_hObject);
}

void CStaticEx::SetTextFont(int point_size, const wchar_t* face) { give_font(*this, font, point_size, face); }
void CEditEx::SetTextFont(int point_size, const wchar_t* face) { give_font(*this, font, point_size, face); }

BOOL CControlColors::ReflectCtlColor(UINT message, WPARAM wp, LRESULT* result) {
    if (!is_ctl_color(message)) return FALSE;
    const HBRUSH brush = CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wp)));
    if (result) *result = reinterpret_cast<LRESULT>(brush);
    return TRUE;
}

BOOL CStaticEx::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    return ReflectCtlColor(message, wp, result) || CStatic::OnChildNotify(message, wp, lp, result);
}

BOOL CButtonEx::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    return ReflectCtlColor(message, wp, result) || CButton::OnChildNotify(message, wp, lp, result);
}

BOOL CEditEx::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    return ReflectCtlColor(message, wp, result) || CEdit::OnChildNotify(message, wp, lp, result);
}
