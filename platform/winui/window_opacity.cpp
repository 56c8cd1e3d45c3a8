// The constant opacity of layered top-level windows.
#include "platform/winui/window_impl.h"

using namespace qen::winui;

// The attributes can only be set once WS_EX_LAYERED is on, and are kept for
// GetLayeredWindowAttributes to hand back.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !(impl->ex_style & WS_EX_LAYERED)) return FALSE;
    impl->color_key = key;
    impl->alpha = alpha;
    impl->layered_flags = flags;
    // Alpha 128 gives 128 / 255.0, about 0.5; without LWA_ALPHA the widget becomes fully opaque,
    // whatever alpha holds.
    if (impl->widget && !impl->is_child()) impl->widget->setWindowOpacity((flags & LWA_ALPHA) ? alpha / 255.0 : 1.0);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !(impl->ex_style & WS_EX_LAYERED)) return FALSE;
    if (key) *key = impl->color_key;
    if (alpha) *alpha = impl->alpha;
    if (flags) *flags = impl->layered_flags;
    return TRUE;
}
