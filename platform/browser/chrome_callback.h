// What a window that hosts a child browser of the browser library gives the library: told when its browser exists
// and offered the browser's key messages. The library calls it on the UI thread.
#pragma once

#include "platform/winui/winuser.h"

class ChromeCallback {
public:
    virtual ~ChromeCallback() = default;
    virtual void OnBrowserCreated() {}
    virtual bool OnUnusedFirst(void*) { return false; }
    // A key message of the browser, laid out as a window message record; true when the window used it.
    virtual bool OnKeyEvent(const MSG* message) { return false; }
    virtual bool OnUnusedSecond(void*) { return false; }
};

// The browser library's entries, as the binding looks them up.
extern "C" {
using ChromeInitializeFn = bool (*)(HINSTANCE instance, wchar_t* companion_path, wchar_t* data_path, int flags);
using ChromeShutdownFn = void (*)();
using ChromeCreateChildBrowserFn = bool (*)(HWND parent, wchar_t* url, const RECT* rect, int* id, ChromeCallback* callback);
using ChromeGetBrowserHWndFn = HWND (*)(int id);
using ChromeMoveWindowFn = BOOL (*)(int id, const RECT* rect);
using ChromeLoadBrowserURLFn = void (*)(int id, wchar_t* url);
using ChromeSetCallbackFn = void (*)(int id, ChromeCallback* callback);
using ChromeBrowserActionFn = void (*)(int id);
}
