// The common controls' objects: creation and the methods that need more than one message.
#include "platform/winui/commonctrls.h"

#include "platform/winui/imagelist.h"

// Each control is created by giving CWnd::Create its system window class name; later calls pack
// their arguments into the structure or packed words that the control's message expects and unpack
// the reply. The image list setters share one helper that swaps lists. The tooltip methods share
// another that builds the window and id pair naming a tool, so a tool is found again only when the
// same window and id are given. No state is kept here: it all lives in the control's window.
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CAnimatedPicture, CWnd)

namespace {
// Returns the list the control used before, wrapped as an object. A null `list` sends a null
// handle, which leaves the control without images.
CImageList* swap_image_list(CWnd* wnd, UINT message, WPARAM wp, CImageList* list) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        wnd->SendMessage(message, wp, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

// A tool with no id is the whole window, named by its handle and told of through its parent.
TOOLINFO tool_of(CWnd* wnd, UINT_PTR id) {
    // Zeroed first, so a caller that sets no text, rectangle or flags sends none.
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    const HWND hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (id != 0) {
        // With an id, the window itself is told of the tool, and window and id together are the
        // key.
        ti.hwnd = hwnd, ti.uId = id;
        return ti;
    }
    ti.uFlags = TTF_IDISHWND;
    // For a button in a dialog, hwnd is the dialog and uId the button's handle; a window with no
    // parent stands for both. The parent is looked up on each call, so moving the window to
    // another parent after AddTool changes the key.
    ti.hwnd = ::GetParent(hwnd) ? ::GetParent(hwnd) : hwnd;
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
    return ti;
}
}  // namespace

// ---- tab control ----
BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TABCONTROL, nullptr, style, rect, parent, id);
}

LONG CTabCtrl::InsertItem(int index, LPCTSTR text) {
    TCITEM item{};
    // The control reads only the fields named in the mask. The cast is needed because the same
    // structure also serves for reading text back; inserting does not write through it.
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPTSTR>(text);
    return InsertItem(index, &item);
}

LONG CTabCtrl::InsertItem(int index, LPCTSTR text, int image) {
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPTSTR>(text);
    // An index into the list given to SetImageList.
    item.iImage = image;
    return InsertItem(index, &item);
}

// Both sizes travel as two 16-bit halves, width low and height high: a former size of 100 by 20
// comes back as 0x00140064.
CSize CTabCtrl::SetItemSize(CSize size) {
    const auto old = static_cast<DWORD>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy))));
    return CSize(LOWORD(old), HIWORD(old));
}

CImageList* CTabCtrl::SetImageList(CImageList* list) { return swap_image_list(this, TCM_SETIMAGELIST, 0, list); }

// ---- progress bar, spin button, trackbar, date-time picker ----
BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(PROGRESS_CLASS, nullptr, style, rect, parent, id);
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(UPDOWN_CLASS, nullptr, style, rect, parent, id);
}

// A null buddy sends a null handle, which detaches the current one. The result is the buddy it had
// before.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->GetSafeHwnd() : nullptr))));
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(TRACKBAR_CLASS, nullptr, style, rect, parent, id);
}

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(DATETIMEPICK_CLASS, nullptr, style, rect, parent, id);
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* lower, const SYSTEMTIME* upper) {
    SYSTEMTIME range[2]{};
    if (lower) range[0] = *lower;
    if (upper) range[1] = *upper;
    // The flags tell the control which entries hold a limit, so a null bound's zeroed entry is not
    // taken for a date. With only `lower` given, just GDTR_MIN is sent.
    const WPARAM flags = (lower ? GDTR_MIN : 0) | (upper ? GDTR_MAX : 0);
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

// Either pointer may be null. Test the returned flags for GDTR_MIN and GDTR_MAX before using a
// bound, since one that is not set has no date in it.
DWORD CDateTimeCtrl::GetRange(LPSYSTEMTIME lower, LPSYSTEMTIME upper) const {
    SYSTEMTIME range[2]{};
    const auto flags = static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    if (lower) *lower = range[0];
    if (upper) *upper = range[1];
    return flags;
}

// ---- tooltip ----
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // The size is empty because a tooltip measures its text and places itself when it shows.
    return CWnd::CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CRect(0, 0, 0, 0), parent, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect, UINT_PTR id) {
    TOOLINFO ti = tool_of(wnd, id);
    // The rectangle, in client coordinates, counts for a tool with an id; a whole-window tool is
    // found by its handle instead.
    if (rect) ti.rect = *rect;
    // The tooltip then watches the tool window's mouse messages itself, so the caller need not
    // pass them to RelayEvent.
    ti.uFlags |= TTF_SUBCLASS;
    // With LPSTR_TEXTCALLBACK the control asks ti.hwnd for the text when it needs it; for a
    // whole-window tool that is the parent.
    ti.lpszText = const_cast<LPTSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
    TOOLINFO ti = tool_of(wnd, id);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id) {
    TOOLINFO ti = tool_of(wnd, id);
    ti.lpszText = const_cast<LPTSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect) {
    TOOLINFO ti = tool_of(wnd, id);
    // A null `rect` sends an empty rectangle.
    if (rect) ti.rect = *rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& info, CWnd* wnd, UINT_PTR id) const {
    const TOOLINFO key = tool_of(wnd, id);
    // Only the size and the key are filled in. The caller's lpszText goes to the control as it is,
    // so it must be null or point to a buffer for the text.
    info.cbSize = sizeof(info), info.hwnd = key.hwnd, info.uId = key.uId;
    return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR id) const {
    TOOLINFO ti = tool_of(wnd, id);
    // Holds up to 1023 characters and the terminator. It starts zeroed, so a tool that is not
    // found gives an empty string.
    TCHAR buffer[1024] = {};
    ti.lpszText = buffer;
    SendMessage(TTM_GETTEXT, 1024, reinterpret_cast<LPARAM>(&ti));
    text = buffer;
}

// ---- tool bar ----
BOOL CToolBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(TOOLBARCLASSNAME, nullptr, style, rect, parent, id);
}

CSize CToolBarCtrl::GetButtonSize() const {
    const auto s = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    return CSize(LOWORD(s), HIWORD(s));
}

// The normal, hot and disabled lists are separate, but a button uses one image index for whichever
// applies, so their images must be in the same order.
CImageList* CToolBarCtrl::SetImageList(CImageList* list) { return swap_image_list(this, TB_SETIMAGELIST, 0, list); }
CImageList* CToolBarCtrl::SetHotImageList(CImageList* list) { return swap_image_list(this, TB_SETHOTIMAGELIST, 0, list); }
CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* list) { return swap_image_list(this, TB_SETDISABLEDIMAGELIST, 0, list); }

// ---- animated picture ----
BOOL CAnimatedPicture::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(ANIMATED_PICTURE_CLASS, nullptr, style, rect, parent, id);
}
