// The program's resources as tables in code: dialog templates (the resource script's dialogs
// with their controls, in dialog units), bitmaps by id or name, and the string table.
#pragma once

#include "platform/winui/winctrl.h"

#include <string>
#include <vector>

// One control of a dialog template; the rectangle is in dialog units. WS_CHILD and WS_VISIBLE
// are added unless the style says otherwise (a control may be created hidden: no WS_VISIBLE
// with `hidden`).
struct DialogItemTemplate {
    std::wstring class_name;
    std::wstring text;
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;
    DWORD ex_style = 0;
    bool hidden = false;
};

// A dialog resource: its caption, place and size in dialog units, styles, font and controls in
// tab order.
struct DialogTemplate {
    UINT id = 0;
    std::wstring caption;
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD ex_style = 0;
    std::wstring font_face = L"MS Shell Dlg";
    int font_size = 9;  // points
    std::vector<DialogItemTemplate> items;
};

// Replaces any template of the same id.
void RegisterDialogTemplate(DialogTemplate tmpl);
const DialogTemplate* FindDialogTemplate(UINT id);

// The resource script's control statements with their default styles; `style` is added to them.
namespace dlg {
DialogItemTemplate LText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate CText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate RText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate PushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate DefPushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate EditText(int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate ComboBox(int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate ListBox(int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate GroupBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate CheckBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate AutoCheckBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate RadioButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate AutoRadioButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate Auto3State(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0);
DialogItemTemplate Control(LPCTSTR text, int id, LPCTSTR class_name, DWORD style, int x, int y, int cx, int cy,
                           DWORD ex = 0);
}  // namespace dlg

// A tool bar resource: the buttons' image size and their command ids in order, ID_SEPARATOR (0)
// for a gap. Its images are the bitmap resource of the same id, one per button in a row.
struct ToolBarTemplate {
    UINT id = 0;
    int cx = 16, cy = 15;
    std::vector<UINT> items;
};

// Replaces any tool bar of the same id.
void RegisterToolBarTemplate(ToolBarTemplate tmpl);
const ToolBarTemplate* FindToolBarTemplate(UINT id);

// Bitmaps of the resources: loaded from a picture file when asked for.
void RegisterBitmapResource(UINT id, const std::wstring& path);
void RegisterBitmapResource(LPCTSTR name, const std::wstring& path);
// `name` is a MAKEINTRESOURCE id or a resource name.
HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name);
// The string table.
void RegisterStringResource(UINT id, const std::wstring& text);
int LoadString(HINSTANCE instance, UINT id, LPTSTR buf, int max_count);
BOOL AfxLoadString(UINT id, CString& text);
