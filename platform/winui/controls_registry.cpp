// The window classes of the standard controls and of dialogs, registered before the first
// class lookup. A control made without an object of the program's (a dialog's) gets one of its
// control class, which the program may take it for: `(CComboBox*)GetDlgItem(id)`.
#include "platform/winui/commctrl.h"
#include "platform/winui/dialog_impl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/richedit.h"
#include "platform/winui/scrollbar.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/treectrl.h"

namespace qen::winui {
// Fills the window class table for dialogs and the standard controls. `register_standard_classes`
// calls `add` for each class name, which pairs a window procedure with a factory made from `make`
// and hands both to `register_layer_class`. The procedure serves the messages of a window of that
// class, while the factory builds the matching object when a window has none. It has to run before
// the first window of these classes is created.
LRESULT button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combobox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listbox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listview_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT header_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT treeview_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tab_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT progress_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT updown_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT trackbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT datetime_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT richedit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tooltip_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT toolbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT animated_picture_proc(HWND, UINT, WPARAM, LPARAM);

namespace {
// Each instantiation is a plain function with the same signature, so its address can be stored
// beside the class. `Object` must derive from `CWnd` and have a default constructor. The caller
// receives a new object and no other reference to it is kept here.
template <class Object>
CWnd* make() {
    return new Object;
}

template <class Object = CWnd>
void add(LPCTSTR name, WNDPROC proc, UINT style = CS_DBLCLKS, LPCTSTR cursor = IDC_ARROW) {
    WNDCLASS wc{};
    // A style given by the caller replaces the `CS_DBLCLKS` default instead of adding to it, so
    // the progress bar, with `CS_HREDRAW | CS_VREDRAW`, gets no double-click messages.
    // `CS_GLOBALCLASS` is added for all.
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, cursor);
    wc.lpszClassName = name;
    register_layer_class(wc, &make<Object>);
}
}  // namespace

void register_standard_classes() {
    add<CButton>(WC_BUTTON, button_proc);
    add<CStatic>(WC_STATIC, static_proc);
    add<CEdit>(WC_EDIT, edit_proc, CS_DBLCLKS, IDC_IBEAM);
    add<CComboBox>(WC_COMBOBOX, combobox_proc);
    add<CListBox>(WC_LISTBOX, listbox_proc);
    add<CScrollBar>(WC_SCROLLBAR, scrollbar_proc);
    // No object type is named, so the factory makes a plain `CWnd`.
    add(WC_DIALOG, dialog_proc, CS_DBLCLKS | CS_SAVEBITS);
    add<CListCtrl>(WC_LISTVIEW, listview_proc);
    add<CHeaderCtrl>(WC_HEADER, header_proc);
    add<CTreeCtrl>(WC_TREEVIEW, treeview_proc);
    add<CTabCtrl>(WC_TABCONTROL, tab_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    add<CProgressCtrl>(PROGRESS_CLASS, progress_proc, CS_HREDRAW | CS_VREDRAW);
    add<CSpinButtonCtrl>(UPDOWN_CLASS, updown_proc, CS_HREDRAW | CS_VREDRAW);
    add<CSliderCtrl>(TRACKBAR_CLASS, trackbar_proc, CS_HREDRAW | CS_VREDRAW);
    add<CDateTimeCtrl>(DATETIMEPICK_CLASS, datetime_proc);
    // Three class names lead to one procedure and one object type, whichever name a dialog
    // template uses.
    for (LPCTSTR name : {RICHEDIT_CLASS, MSFTEDIT_CLASS, L"RichEdit20A"}) add<CRichEditCtrl>(name, richedit_proc, CS_DBLCLKS, IDC_IBEAM);
    add<CToolTipCtrl>(TOOLTIPS_CLASS, tooltip_proc, CS_SAVEBITS);
    add<CToolBarCtrl>(TOOLBARCLASSNAME, toolbar_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    add<CAnimatedPicture>(ANIMATED_PICTURE_CLASS, animated_picture_proc, CS_HREDRAW | CS_VREDRAW);
}

}  // namespace qen::winui

// There is nothing to load on request, so the argument is ignored and success is reported.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }
void InitCommonControls() {}
