// The browser library the program binds at run time: child browsers over the web engine, placed in their parent's
// window. The companion program it is told about is never started; pages are rendered in this process.
// So a browser's keys are the program's own input: they go through its parents' PreTranslateMessage and are
// translated into characters before the page gets them, and the library hands none of them to the callback's
// OnKeyEvent, which is how a browser in a process of its own brings its keys to the owner: here each would
// reach the owner twice (a code typed into the company pages went to the keyboard wizard with its first digit
// doubled).
#include "platform/browser/chrome_callback.h"
#include "platform/browser/engine/engine_view.h"
#include "platform/winui/wnd.h"

#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

namespace {

struct ChildBrowser {
    std::unique_ptr<CWnd> window;
    ChromeCallback* callback = nullptr;
};

std::map<int, ChildBrowser>& browsers() {
    static std::map<int, ChildBrowser> all;
    return all;
}

ChildBrowser* find(int id) {
    auto it = browsers().find(id);
    if (it == browsers().end()) return nullptr;
    // A browser goes with its parent window.
    if (!it->second.window->GetSafeHwnd()) {
        browsers().erase(it);
        return nullptr;
    }
    return &it->second;
}

std::wstring text_of(const wchar_t* url) { return url ? std::wstring(url) : std::wstring(); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool Chrome_Initialize(HINSTANCE, wchar_t*, wchar_t*, int) { return true; }

__attribute__((visibility("default"))) void Chrome_Shutdown() {
    for (auto& [id, browser] : browsers()) browser.callback = nullptr;
}

__attribute__((visibility("default"))) bool Chrome_CreateChildBrowser(HWND parent, wchar_t* url, const RECT* rect, int* id,
                                                                      ChromeCallback* callback) {
    if (!parent || !::IsWindow(parent) || !rect || !id) return false;
    static int next_id = 0;
    auto window = std::make_unique<CWnd>();
    if (!window->Create(qen::browser::engine_view_class(), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, *rect,
                        CWnd::FromHandle(parent), 0))
        return false;
    const int made = ++next_id;
    const HWND view = window->GetSafeHwnd();
    browsers()[made] = ChildBrowser{std::move(window), callback};
    *id = made;
    qen::browser::EngineEvents events;
    // The browser's window text is the title of the page it shows, as a browser's caption would be.
    events.loaded = [view](bool ok, const std::wstring& title, const std::wstring&) {
        if (::IsWindow(view)) ::SetWindowText(view, ok ? title.c_str() : L"");
    };
    qen::browser::engine_set_events(view, std::move(events));
    const std::wstring address = text_of(url);
    if (!address.empty() && qen::browser::engine_may_open(address)) qen::browser::engine_load(view, address);
    // The owner hears of its browser once the creating call has returned, as from a browser made elsewhere.
    QTimer::singleShot(0, [made] {
        ChildBrowser* browser = find(made);
        if (browser && browser->callback) browser->callback->OnBrowserCreated();
    });
    return true;
}

__attribute__((visibility("default"))) HWND Chrome_GetBrowserHWnd(int id) {
    ChildBrowser* browser = find(id);
    return browser ? browser->window->GetSafeHwnd() : nullptr;
}

__attribute__((visibility("default"))) BOOL Chrome_MoveWindow(int id, const RECT* rect) {
    ChildBrowser* browser = find(id);
    if (!browser || !rect) return FALSE;
    browser->window->MoveWindow(rect);
    return TRUE;
}

__attribute__((visibility("default"))) void Chrome_LoadBrowserURL(int id, wchar_t* url) {
    ChildBrowser* browser = find(id);
    const std::wstring address = text_of(url);
    if (browser && qen::browser::engine_may_open(address)) qen::browser::engine_load(browser->window->GetSafeHwnd(), address);
}

__attribute__((visibility("default"))) void Chrome_SetCallback(int id, ChromeCallback* callback) {
    if (ChildBrowser* browser = find(id)) browser->callback = callback;
}

__attribute__((visibility("default"))) void Chrome_Refresh(int id) {
    if (ChildBrowser* browser = find(id)) qen::browser::engine_reload(browser->window->GetSafeHwnd());
}

__attribute__((visibility("default"))) void Chrome_Stop(int id) {
    if (ChildBrowser* browser = find(id)) qen::browser::engine_stop(browser->window->GetSafeHwnd());
}

}  // extern "C"
