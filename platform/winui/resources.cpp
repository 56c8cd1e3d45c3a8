// The resource tables: dialog templates, bitmaps and strings, and the script's control
// statements.
#include "platform/winui/resource.h"

#include "platform/winui/gdi.h"
#include "platform/winui/window_impl.h"

#include <QImage>

#include <algorithm>
#include <cwchar>
#include <map>
#include <mutex>

namespace {
// A function-local static is built at its first call, so static initialisers in other source files
// can register resources before main starts. The one mutex guards the four tables below and is not
// recursive: code that holds it must not call another Register, Find or Load function here.
std::mutex& resource_mutex() {
    static std::mutex m;
    return m;
}
std::map<UINT, DialogTemplate>& dialogs() {
    static std::map<UINT, DialogTemplate> m;
    return m;
}
std::map<UINT, ToolBarTemplate>& toolbars() {
    static std::map<UINT, ToolBarTemplate> m;
    return m;
}
// Ids and names share this one map through resource_key; the value is the path of the picture
// file.
std::map<std::wstring, std::wstring>& bitmaps() {
    static std::map<std::wstring, std::wstring> m;
    return m;
}
std::map<UINT, std::wstring>& strings() {
    static std::map<UINT, std::wstring> m;
    return m;
}

// Resource names are compared without case; ids are kept as "#id".
std::wstring resource_key(LPCTSTR name) {
    // This test comes first because an id made by MAKEINTRESOURCE is a small number in a pointer's
    // place and must not be read as text. Id 101 gives the key "#101".
    if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
    std::wstring key = name ? name : L"";
    std::transform(key.begin(), key.end(), key.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return key;
}

// A null text becomes an empty string, as a std::wstring cannot be built from null; cls has no
// such check and must not be null.
DialogItemTemplate item(LPCTSTR cls, LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    DialogItemTemplate t;
    t.class_name = cls;
    t.text = text ? text : L"";
    t.id = id;
    t.x = x, t.y = y, t.cx = cx, t.cy = cy;
    t.style = style;
    t.ex_style = ex;
    return t;
}
}  // namespace

void RegisterDialogTemplate(DialogTemplate tmpl) {
    std::lock_guard lock(resource_mutex());
    // The key is taken before the move hands the template's strings and items to the table.
    const UINT id = tmpl.id;
    dialogs()[id] = std::move(tmpl);
}

// The pointer is used after the lock is released. Map nodes do not move, so registering other ids
// leaves it valid; registering the same id again assigns into the same object, and strings or
// items taken from it before are then stale.
const DialogTemplate* FindDialogTemplate(UINT id) {
    std::lock_guard lock(resource_mutex());
    auto it = dialogs().find(id);
    return it == dialogs().end() ? nullptr : &it->second;
}

namespace dlg {
DialogItemTemplate LText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    // WS_GROUP on a label also ends the group before it, such as a row of radio buttons walked
    // with the arrow keys. The caller's style is combined by OR, so it can add bits but not take a
    // default away.
    return item(WC_STATIC, text, id, x, y, cx, cy, SS_LEFT | WS_GROUP | style, ex);
}
DialogItemTemplate CText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_STATIC, text, id, x, y, cx, cy, SS_CENTER | WS_GROUP | style, ex);
}
DialogItemTemplate RText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_STATIC, text, id, x, y, cx, cy, SS_RIGHT | WS_GROUP | style, ex);
}
DialogItemTemplate PushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_BUTTON, text, id, x, y, cx, cy, BS_PUSHBUTTON | WS_TABSTOP | style, ex);
}
DialogItemTemplate DefPushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_BUTTON, text, id, x, y, cx, cy, BS_DEFPUSHBUTTON | WS_TABSTOP | style, ex);
}
DialogItemTemplate EditText(int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_EDIT, L"", id, x, y, cx, cy, ES_LEFT | WS_BORDER | WS_TABSTOP | style, ex);
}
DialogItemTemplate ComboBox(int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    // The caller's style replaces the default here instead of joining it, because the combo box
    // kinds are numbers and not separate bits: CBS_SIMPLE (1) with CBS_DROPDOWN (2) would read as
    // CBS_DROPDOWNLIST (3). A caller that passes any style must therefore include the kind.
    return item(WC_COMBOBOX, L"", id, x, y, cx, cy, WS_TABSTOP | (style ? style : CBS_SIMPLE), ex);
}
DialogItemTemplate ListBox(int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    // WS_TABSTOP is not among the defaults: a list that the Tab key should reach needs it in
    // style.
    return item(WC_LISTBOX, L"", id, x, y, cx, cy, LBS_NOTIFY | WS_BORDER | style, ex);
}
DialogItemTemplate GroupBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_BUTTON, text, id, x, y, cx, cy, BS_GROUPBOX | style, ex);
}
DialogItemTemplate CheckBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_BUTTON, text, id, x, y, cx, cy, BS_CHECKBOX | WS_TABSTOP | style, ex);
}
DialogItemTemplate AutoCheckBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_BUTTON, text, id, x, y, cx, cy, BS_AUTOCHECKBOX | WS_TABSTOP | style, ex);
}
DialogItemTemplate RadioButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_BUTTON, text, id, x, y, cx, cy, BS_RADIOBUTTON | WS_TABSTOP | style, ex);
}
DialogItemTemplate AutoRadioButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    // The buttons of one group clear each other. WS_GROUP is not a default here, so the first
    // button of each set has to bring it in style.
    return item(WC_BUTTON, text, id, x, y, cx, cy, BS_AUTORADIOBUTTON | WS_TABSTOP | style, ex);
}
DialogItemTemplate Auto3State(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style, DWORD ex) {
    return item(WC_BUTTON, text, id, x, y, cx, cy, BS_AUTO3STATE | WS_TABSTOP | style, ex);
}
DialogItemTemplate Control(LPCTSTR text, int id, LPCTSTR class_name, DWORD style, int x, int y, int cx, int cy, DWORD ex) {
    // Nothing is added here: WS_TABSTOP, WS_BORDER and the like have to be in the given style.
    return item(class_name, text, id, x, y, cx, cy, style, ex);
}
}  // namespace dlg

void RegisterToolBarTemplate(ToolBarTemplate tmpl) {
    std::lock_guard lock(resource_mutex());
    // std::move is only a cast; the move itself happens in the assignment, after tmpl.id has been
    // read for the key.
    toolbars()[tmpl.id] = std::move(tmpl);
}

const ToolBarTemplate* FindToolBarTemplate(UINT id) {
    std::lock_guard lock(resource_mutex());
    auto it = toolbars().find(id);
    // Entries are never removed, only replaced in place: the pointer stays valid.
    return it == toolbars().end() ? nullptr : &it->second;
}

void RegisterBitmapResource(UINT id, const std::wstring& path) {
    std::lock_guard lock(resource_mutex());
    // Only the path is stored. The file is not looked at until LoadBitmap, so a wrong path goes
    // unnoticed here.
    bitmaps()[resource_key(MAKEINTRESOURCE(id))] = path;
}

void RegisterBitmapResource(LPCTSTR name, const std::wstring& path) {
    std::lock_guard lock(resource_mutex());
    bitmaps()[resource_key(name)] = path;
}

HBITMAP LoadBitmap(HINSTANCE, LPCTSTR name) {
    std::wstring path;
    {
        // The path is copied out in a scope of its own, so the lock is not held while the file is
        // read.
        std::lock_guard lock(resource_mutex());
        auto it = bitmaps().find(resource_key(name));
        if (it == bitmaps().end()) return nullptr;
        path = it->second;
    }
    // Nothing is kept between calls: each one loads the file again and hands its handle to the
    // caller.
    return static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

void RegisterStringResource(UINT id, const std::wstring& text) {
    std::lock_guard lock(resource_mutex());
    strings()[id] = text;
}

// Returns the number of characters copied, without the terminator. An unknown id or an unusable
// buffer gives 0 and leaves the buffer untouched; an empty string also gives 0, but terminates it.
int LoadString(HINSTANCE, UINT id, LPTSTR buf, int max_count) {
    std::lock_guard lock(resource_mutex());
    auto it = strings().find(id);
    if (it == strings().end() || !buf || max_count <= 0) return 0;
    // One place is kept for the terminator: "Settings" with max_count 5 copies 4 characters,
    // "Sett", and returns 4.
    const int n = std::min(static_cast<int>(it->second.size()), max_count - 1);
    std::wmemcpy(buf, it->second.data(), static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

// An unknown id leaves text as it was. Unlike LoadString, the result tells a missing string from
// an empty one.
BOOL AfxLoadString(UINT id, CString& text) {
    std::lock_guard lock(resource_mutex());
    auto it = strings().find(id);
    if (it == strings().end()) return FALSE;
    text = CString(it->second);
    return TRUE;
}

// The :: is needed: plain LoadBitmap would find the CBitmap members here.
BOOL CBitmap::LoadBitmap(UINT id) { return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(id))); }
BOOL CBitmap::LoadBitmap(LPCTSTR name) { return Attach(::LoadBitmap(nullptr, name)); }
