// A browser library that records what the binding passes it. Built twice: with every entry, and with only the
// initialisation (ONLY_INITIALIZE).
#include "tests/app/lists/browser/recording/recorded.h"

namespace {
Recorded recorded;

// How far the caller's buffer is writable: the binding promises at least 256 characters.
size_t zeros_after(const wchar_t* text) {
    size_t n = std::wstring(text).size();
    while (n < 256 && text[n] == 0) ++n;
    return n;
}
}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT Recorded* Recording() { return &recorded; }

EXPORT bool Chrome_Initialize(HINSTANCE, wchar_t* companion, wchar_t* data, int flags) {
    recorded.calls.push_back("Initialize");
    recorded.companion = companion;
    recorded.data = data;
    recorded.companion_capacity = zeros_after(companion);
    recorded.flags = flags;
    return true;
}

#ifndef ONLY_INITIALIZE
EXPORT void Chrome_Shutdown() { recorded.calls.push_back("Shutdown"); }
EXPORT bool Chrome_CreateChildBrowser(HWND, wchar_t* url, const RECT* rect, int* id, ChromeCallback* callback) {
    recorded.calls.push_back("CreateChildBrowser");
    recorded.url = url;
    recorded.created = *rect;
    recorded.callback = callback;
    *id = 7;
    return true;
}
EXPORT HWND Chrome_GetBrowserHWnd(int) {
    recorded.calls.push_back("GetBrowserHWnd");
    return nullptr;
}
EXPORT BOOL Chrome_MoveWindow(int id, const RECT* rect) {
    recorded.calls.push_back("MoveWindow");
    recorded.moved_id = id;
    recorded.moved = *rect;
    return TRUE;
}
EXPORT void Chrome_LoadBrowserURL(int, wchar_t* url) {
    recorded.calls.push_back("LoadBrowserURL");
    recorded.url = url;
}
EXPORT void Chrome_SetCallback(int id, ChromeCallback* callback) {
    recorded.calls.push_back("SetCallback");
    recorded.callback_id = id;
    recorded.set_callback = callback;
}
#endif
