// Test support for GUI code: the application object on the off-screen platform, synthetic
// input routed exactly like real input, and probes of what windows show.
#pragma once

#include "platform/winui/wnd.h"

#include <functional>
#include <string>
#include <vector>

namespace qen::winui::testing {

enum class MouseButton { Left, Right, Middle };

// Creates the application object once per process, on the off-screen platform unless
// QT_QPA_PLATFORM names another.
void EnsureApplication();
// Handles what is pending; with a time, keeps handling events for that long. Window timers
// that the process clock has made due tick first: a test that installed a manual clock moves
// it on and pumps.
void Pump(int ms = 0);
// Handles events until `done` holds or the time runs out; answers whether it held (events still
// pending then are handled before the return and may have changed the state again).
bool PumpUntil(const std::function<bool()>& done, int timeout_ms);

// Input at a point in the window's client coordinates. Modifier keys held with KeyDown apply.
void MouseMove(CWnd* wnd, CPoint client);
void MouseDown(CWnd* wnd, CPoint client, MouseButton button = MouseButton::Left);
void MouseUp(CWnd* wnd, CPoint client, MouseButton button = MouseButton::Left);
void Click(CWnd* wnd, CPoint client, MouseButton button = MouseButton::Left);
// A second press soon after a first click, as the desktop reports it.
void DoubleClick(CWnd* wnd, CPoint client, MouseButton button = MouseButton::Left);
void Wheel(CWnd* wnd, CPoint client, int delta);
// Input at a point on the screen, whatever window is there.
void MouseMoveScreen(POINT screen);
void KeyDown(int vk, const std::wstring& text = std::wstring());
void KeyUp(int vk);
void KeyPress(int vk, const std::wstring& text = std::wstring());
// A key pressed and released as the desktop reports it: a Qt key code (Qt::Key_*), its
// modifiers (Qt::KeyboardModifier bits) and the text it types, to the widget with the keyboard
// focus in the window that has the focus, so that the translation to key and character
// messages is the one that desktop input goes through.
void DesktopKeyPress(int qt_key, int qt_modifiers, const std::wstring& text = std::wstring());
// A mouse button pressed or released at a point of the window's client area, as the desktop
// reports it to the window's widget: the button (Qt::MouseButton) and the buttons held after it.
void DesktopMouseButton(CWnd* wnd, CPoint client, bool press, int qt_button, int qt_buttons_after);
// A left click at a point of the window's client area as the window system reports it, to the
// toolkit's own handling of desktop input, which tells a double click from two clicks by the
// time between the presses: `ms_after_last` after the previous such click.
void DesktopClick(CWnd* wnd, CPoint client, int ms_after_last);

// A pixel of the window's backing image, in client coordinates.
COLORREF BackingPixel(CWnd* wnd, int x, int y);
// A pixel as the window's widget shows it (rendered from the widget), in client coordinates.
COLORREF ShownPixel(CWnd* wnd, int x, int y);
// Saves the window as the screen shows it (the real screen when there is one) as PNG.
bool SaveScreenshot(CWnd* wnd, const std::string& path);

// ---- answers in place of modal windows and desktop services ----
struct MessageBoxCall {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
};
struct FileDialogCall {
    bool open;                 // open or save
    std::wstring default_ext;
    std::wstring file_name;    // in: the initial name; out: the chosen path
    std::wstring filter;       // "description|pattern|...||"
    std::wstring initial_dir;
    DWORD flags;
};
struct ShellCall {
    std::wstring operation, file, parameters, directory;
    int show;
};
struct SoundCall {
    std::wstring name;
    DWORD flags;
};
struct ScreenSpec {
    RECT monitor;
    RECT work;
};

// Runs `hook` with each modal dialog once its loop starts (after its initialisation); the hook
// drives the dialog and ends it. An empty function removes a hook.
void OnModalLoop(std::function<void(CWnd* dialog)> hook);
// Message boxes are answered by `hook` (IDOK, IDYES...) instead of showing.
void AnswerMessageBoxes(std::function<int(const MessageBoxCall&)> hook);
// Pop-up menus are answered by `hook` with the chosen command id (0: cancelled), after the owner
// has updated the items (WM_INITMENUPOPUP, also for every pop-up inside).
void AnswerPopupMenus(std::function<UINT(HMENU menu, UINT flags, POINT at)> hook);
// A pop-up menu really shown (no answer above): `action` runs once it is on the screen, inside
// the menu's own loop; it reads the menu's item texts column by column and chooses an item by its
// text, as a click does.
void WhenMenuShows(std::function<void()> action);
std::vector<std::vector<std::wstring>> ShownMenuColumns();
bool ChooseShownMenuItem(const std::wstring& text);
// File, colour and folder choosers: true with the answer filled in, false for a cancel.
void AnswerFileDialogs(std::function<bool(FileDialogCall&)> hook);
void AnswerColorDialogs(std::function<bool(COLORREF& color)> hook);
// A folder picker's hook finds in `folder` the folder the chooser starts in (empty for none).
void AnswerFolderPickers(std::function<bool(const std::wstring& title, std::wstring& folder)> hook);
// Shell "open" requests and sounds are reported to `hook` instead of being carried out.
void CatchShellCalls(std::function<void(const ShellCall&)> hook);
void CatchSounds(std::function<void(const SoundCall&)> hook);
// GetSystemTimes reads the text `read` gives in place of /proc/stat (an empty text: unreadable).
void ReplaceProcStat(std::function<std::string()> read);
// Replaces the desktop's monitors until called with an empty list.
void SetScreens(std::vector<ScreenSpec> screens);
// The folder in which named instance locks live (default: the user's runtime folder).
void SetLockFolder(const std::wstring& folder);
// Whether an image list's drag image shows, and where on the screen.
bool DragImageShown(RECT* screen_rect);
// Removes every answer and replacement above, and a quit that no message loop has taken.
void ResetHooks();

}  // namespace qen::winui::testing
