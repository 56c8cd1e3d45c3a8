// The window classes of the standard controls and of dialogs, registered before the first
// class lookup.
#include "platform/winui/commctrl.h"
#include "platform/winui/dialog_impl.h"
#include "platform/winui/richedit.h"

namespace qen::winui {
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
void add(LPCTSTR name, WNDPROC proc, UINT style = CS_DBLCLKS, LPCTSTR cursor = IDC_ARROW, HBRUSH background = nullptr) {
    WNDCLASS wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, cursor);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}
}  // namespace

void register_standard_classes() {
    add(WC_BUTTON, button_proc);
    add(WC_STATIC, static_proc);
    add(WC_EDIT, edit_proc, CS_DBLCLKS, IDC_IBEAM);
    add(WC_COMBOBOX, combobox_proc);
    add(WC_LISTBOX, listbox_proc);
    add(WC_SCROLLBAR, scrollbar_proc);
    add(WC_DIALOG, dialog_proc, CS_DBLCLKS | CS_SAVEBITS);
    add(WC_LISTVIEW, listview_proc);
    add(WC_HEADER, header_proc);
    add(WC_TREEVIEW, treeview_proc);
    add(WC_TABCONTROL, tab_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    add(PROGRESS_CLASS, progress_proc, CS_HREDRAW | CS_VREDRAW);
    add(UPDOWN_CLASS, updown_proc, CS_HREDRAW | CS_VREDRAW);
    add(TRACKBAR_CLASS, trackbar_proc, CS_HREDRAW | CS_VREDRAW);
    add(DATETIMEPICK_CLASS, datetime_proc);
    for (LPCTSTR name : {RICHEDIT_CLASS, MSFTEDIT_CLASS, L"RichEdit20A"}) add(name, richedit_proc, CS_DBLCLKS, IDC_IBEAM);
    add(TOOLTIPS_CLASS, tooltip_proc, CS_SAVEBITS);
    add(TOOLBARCLASSNAME, toolbar_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    add(ANIMATED_PICTURE_CLASS, animated_picture_proc, CS_HREDRAW | CS_VREDRAW);
}

}  // namespace qen::winui

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }
void InitCommonControls() {}
