// The binding to the browser library: loaded by file name from the installation folder when the browser option is
// on, its entries looked up by name. Without the library, or without an entry, the operations that need it do
// nothing and answer their "missing" value.
#pragma once

#include "platform/browser/chrome_callback.h"
#include "platform/win/library.h"

#include <string>

class ChromeBrowser {
public:
    // The library's file name in the installation folder.
    static const wchar_t* LibraryName();

    // True when the library is loaded (at most one load per run).
    bool Load();
    bool Load(const std::wstring& folder);
    bool Initialize(HINSTANCE instance);
    void Shutdown();
    bool CreateChildBrowser(HWND parent, const std::wstring& url, const RECT& rect, int* id, ChromeCallback* callback);
    HWND GetBrowserHWnd(int id);
    bool MoveWindow(int id, const RECT& rect);
    void LoadBrowserURL(int id, const std::wstring& url);
    // Tells the library that the window behind a callback is gone (or gives it another one).
    void SetCallback(int id, ChromeCallback* callback);

    bool IsLoaded() const { return m_module != nullptr; }

private:
    HMODULE m_module = nullptr;
    bool m_tried = false;
    std::wstring m_folder;
    ChromeInitializeFn m_initialize = nullptr;
    ChromeShutdownFn m_shutdown = nullptr;
    ChromeCreateChildBrowserFn m_createChildBrowser = nullptr;
    ChromeGetBrowserHWndFn m_getBrowserHWnd = nullptr;
    ChromeMoveWindowFn m_moveWindow = nullptr;
    ChromeLoadBrowserURLFn m_loadBrowserURL = nullptr;
    ChromeSetCallbackFn m_setCallback = nullptr;
    ChromeBrowserActionFn m_goBack = nullptr;
    ChromeBrowserActionFn m_goForward = nullptr;
    ChromeBrowserActionFn m_refresh = nullptr;
    ChromeBrowserActionFn m_refreshIgnoreCache = nullptr;
    ChromeBrowserActionFn m_stop = nullptr;
    ChromeBrowserActionFn m_setFocus = nullptr;
};
