// The window class that holds a web engine view: a control whose client area is covered by the engine's widget.
// Input reaches it through the GUI layer's router like every embedded control: each key goes through the
// PreTranslateMessage of the window and its parents (the owner's key table), is translated into characters
// (the main frame's keyboard wizard), and then goes to the engine's focus proxy, which is where the page listens.
#pragma once

#include "platform/winui/wnd.h"

#include <functional>
#include <string>

namespace qen::browser {

// The class name to create the window with; registered on first use.
LPCTSTR engine_view_class();

// What the page reports back to the window that owns the engine view.
struct EngineEvents {
    // A load ended: `ok` false with the reason, otherwise the page's title and its text ("\n" line breaks).
    std::function<void(bool ok, const std::wstring& title_or_error, const std::wstring& text)> loaded;
};

// Operations on a window of the engine class; each does nothing for another window.
void engine_set_events(HWND view, EngineEvents events);
// Loads the address (already checked by the caller).
void engine_load(HWND view, const std::wstring& url);
void engine_reload(HWND view);
void engine_stop(HWND view);

// True for the addresses the engine may open: http(s) and "about:blank".
bool engine_may_open(const std::wstring& url);

}  // namespace qen::browser
