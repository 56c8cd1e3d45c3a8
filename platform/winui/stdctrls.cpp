// The standard controls' objects: creation, reading texts, and owner drawing reflected from
// the parent.
#include "platform/winui/stdctrls.h"

// Holds the parts of the control objects that are more than one inline message. The Create methods
// supply the window class name to CWnd::Create, and item_text serves both CString getters.
// Messages reflected by the parent enter at OnChildNotify, where owner_draw turns the drawing ones
// into calls of the virtual DrawItem and MeasureItem; the rest go on to the base class.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace {
// Asks for the length first and then for the text. A negative length, such as LB_ERR or CB_ERR for
// a bad index, gives an empty string.
CString item_text(const CWnd* wnd, UINT len_message, UINT text_message, int index) {
    const int n = static_cast<int>(wnd->SendMessage(len_message, static_cast<WPARAM>(index)));
    if (n < 0) return CString();
    // The control also writes a terminating zero: a text of 5 characters needs 6, and the buffer
    // is then cut back to 5.
    std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
    wnd->SendMessage(text_message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(static_cast<size_t>(n));
    return CString(std::move(buf));
}

// Reflected WM_DRAWITEM and WM_MEASUREITEM reach the control's own handlers.
template <class Draw, class Measure>
BOOL owner_draw(UINT message, LPARAM lp, LRESULT* result, Draw&& draw, Measure&& measure) {
    if (message == WM_DRAWITEM) {
        draw(reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
    } else if (message == WM_MEASUREITEM) {
        measure(reinterpret_cast<LPMEASUREITEMSTRUCT>(lp));
    } else {
        return FALSE;
    }
    // The reply to the message goes into result, which may be null; the return value tells the
    // caller that the message was handled.
    if (result) *result = TRUE;
    return TRUE;
}
}  // namespace

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_BUTTON, caption, style, rect, parent, id);
}
// Does nothing unless a derived class overrides it, yet WM_DRAWITEM still counts as handled.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (owner_draw(message, lp, result, [this](LPDRAWITEMSTRUCT d) { DrawItem(d); }, [](LPMEASUREITEMSTRUCT) {})) return TRUE;
    return CWnd::OnChildNotify(message, wp, lp, result);
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_STATIC, text, style, rect, parent, id);
}
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CStatic::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (owner_draw(message, lp, result, [this](LPDRAWITEMSTRUCT d) { DrawItem(d); }, [](LPMEASUREITEMSTRUCT) {})) return TRUE;
    return CWnd::OnChildNotify(message, wp, lp, result);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_EDIT, nullptr, style, rect, parent, id);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_COMBOBOX, nullptr, style, rect, parent, id);
}
void CComboBox::GetLBText(int index, CString& text) const { text = item_text(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTBOX, nullptr, style, rect, parent, id);
}
void CListBox::GetText(int index, CString& text) const { text = item_text(this, LB_GETTEXTLEN, LB_GETTEXT, index); }

// The reply packs the item index in its low word and, in its high word, a nonzero mark when the
// point lies outside the client area.
UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
    const auto r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y))));
    outside = HIWORD(r);
    return LOWORD(r);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (owner_draw(message, lp, result, [this](LPDRAWITEMSTRUCT d) { DrawItem(d); }, [this](LPMEASUREITEMSTRUCT m) { MeasureItem(m); }))
        return TRUE;
    return CWnd::OnChildNotify(message, wp, lp, result);
}

BOOL CCheckListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CListBox::Create(style, rect, parent, id)) return FALSE;
    // The message needs an existing window, so it follows a successful creation.
    SendMessage(LB_ENABLECHECKS, TRUE);
    return TRUE;
}

// Covers a list box attached to an existing window, where Create does not run. The base class gets
// its turn first.
void CCheckListBox::PreSubclassWindow() {
    CListBox::PreSubclassWindow();
    SendMessage(LB_ENABLECHECKS, TRUE);
}
