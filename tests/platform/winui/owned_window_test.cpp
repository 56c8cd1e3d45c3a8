// Owned top-level windows as the window manager sees them: an owned window belongs to its owner's
// top-level window (it stays in front of it), a window without an owner stands alone.
#include "platform/winui/window_impl.h"
#include "tests/platform/winui/gui_fixture.h"

#include <QWindow>

namespace {

QWindow* native_of(CWnd& w) {
    qen::winui::WndImpl* impl = qen::winui::impl_of(&w);
    return impl && impl->widget ? impl->widget->windowHandle() : nullptr;
}

TEST_F(GuiTest, AnOwnedWindowBelongsToItsOwnersTopLevelWindowAndAnUnownedOneToNone) {
    RecordingWnd frame, view;
    ASSERT_TRUE(CreateTop(frame, 0, 0, 400, 300));
    ASSERT_TRUE(CreateChild(view, frame, RECT{0, 0, 400, 300}, 1));
    frame.ShowWindow(SW_SHOW);
    struct Case {
        const char* what;
        DWORD ex_style, style;
        bool owned;
    } cases[] = {
        {"a palette with a caption, owned by a view", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU, true},
        {"a tool window owned by a view", WS_EX_TOOLWINDOW, WS_POPUP, true},
        {"a window of its own", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingWnd popup;
        ASSERT_TRUE(popup.CreateEx(c.ex_style, nullptr, L"popup", c.style, 100, 100, 120, 80,
                                   c.owned ? view.GetSafeHwnd() : nullptr, nullptr));
        popup.ShowWindow(SW_SHOW);
        QWindow* window = native_of(popup);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->transientParent(), c.owned ? native_of(frame) : nullptr);
        // On X11 a window is marked as another's (WM_TRANSIENT_FOR) only when it is a dialog or
        // tool kind of window: a plain window with a transient parent is still one of its own.
        const Qt::WindowType kind = window->type();
        EXPECT_EQ(kind == Qt::Dialog || kind == Qt::Tool, c.owned) << "window kind " << int(kind);
        popup.DestroyWindow();
    }
}

}  // namespace
