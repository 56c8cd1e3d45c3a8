// Test support for GUI code: the application object on the off-screen platform, synthetic
// input routed exactly like real input, and probes of what windows show.
#pragma once

#include "platform/winui/wnd.h"

#include <functional>
#include <string>

namespace qen::winui::testing {

enum class MouseButton { Left, Right, Middle };

// Creates the application object once per process, on the off-screen platform unless
// QT_QPA_PLATFORM names another.
void EnsureApplication();
// Handles what is pending; with a time, keeps handling events for that long.
void Pump(int ms = 0);
// Handles events until `done` holds or the time runs out; answers `done()`.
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

// A pixel of the window's backing image, in client coordinates.
COLORREF BackingPixel(CWnd* wnd, int x, int y);
// A pixel as the window's widget shows it (rendered from the widget), in client coordinates.
COLORREF ShownPixel(CWnd* wnd, int x, int y);
// Saves the window as the screen shows it (the real screen when there is one) as PNG.
bool SaveScreenshot(CWnd* wnd, const std::string& path);

}  // namespace qen::winui::testing
