// Binding program objects to existing windows (attach, subclass, detach) and windows made
// without an object of the program's.
#include "platform/winui/winctrl.h"
#include "platform/winui/window_impl.h"

using namespace qen::winui;

BOOL CWnd::Attach(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || m_hWnd) return FALSE;
    // Only a window that no other object of the program's holds can be taken over.
    if (impl->wnd && impl->wnd != impl->owned_wnd.get() && impl->wnd != this) return FALSE;
    m_hWnd = hwnd;
    impl->wnd = this;
    return TRUE;
}

HWND CWnd::Detach() {
    const HWND h = m_hWnd;
    if (WndImpl* impl = impl_of(h); impl && impl->wnd == this) {
        // The window goes on with an object of the layer's own.
        if (!impl->owned_wnd) {
            impl->owned_wnd = layer_object(impl->cls);
            impl->owned_wnd->m_hWnd = h;
        }
        impl->wnd = impl->owned_wnd.get();
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND h = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

HWND CreateWindowEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU id_or_menu, HINSTANCE, LPVOID param) {
    auto wnd = layer_object(class_name ? find_class(class_name) : nullptr);
    if (!wnd->CreateEx(ex_style, class_name, window_name, style, x, y, width, height, parent, id_or_menu, param))
        return nullptr;
    const HWND h = wnd->m_hWnd;
    WndImpl* impl = impl_of(h);
    if (!impl) return nullptr;
    impl->owned_wnd = std::move(wnd);
    return h;
}

BOOL qen::winui::SetWindowMessageHook(HWND hwnd, WindowMessageHook hook) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    impl->hook = std::move(hook);
    return TRUE;
}
