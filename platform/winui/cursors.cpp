// Cursors: the standard shapes by their resource ids, and the current cursor.
#include "platform/winui/window_impl.h"

#include <QCursor>
#include <QGuiApplication>

namespace qen::winui {
namespace {
// Maps cursor handles to Qt shapes and shows them as the application's override cursor. A handle
// is just the numeric resource id cast to a pointer: `LoadCursor` makes it, `SetCursor` switches
// on it and `GetCursor` returns the last one set, which is kept here.
HCURSOR current_cursor = nullptr;
}

HCURSOR class_cursor_or_arrow(const WndImpl* impl) {
    if (impl->cls && impl->cls->cursor) return impl->cls->cursor;
    return LoadCursor(nullptr, IDC_ARROW);
}

void apply_cursor(HCURSOR cursor) { SetCursor(cursor); }

}  // namespace qen::winui

using namespace qen::winui;

HCURSOR LoadCursor(HINSTANCE, LPCTSTR name) {
    // Standard cursors are their resource ids; nothing else is loaded from resources here.
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto id = reinterpret_cast<uintptr_t>(name);
    // Handles own no resource and need no freeing. An id in the range but absent from the switch
    // in `SetCursor`, such as 32647, still gives a handle and is shown as an arrow.
    return id >= 32512 && id <= 32651 ? reinterpret_cast<HCURSOR>(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR old = current_cursor;
    current_cursor = cursor;
    // The new handle is already recorded at this point, so `GetCursor` reports it even before a Qt
    // application exists.
    if (!QGuiApplication::instance() || old == cursor) return old;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (reinterpret_cast<uintptr_t>(cursor)) {
        // A null handle hides the pointer.
        case 0: shape = Qt::BlankCursor; break;
        case 32513: shape = Qt::IBeamCursor; break;
        case 32514: shape = Qt::WaitCursor; break;
        case 32515: shape = Qt::CrossCursor; break;
        case 32516: shape = Qt::UpArrowCursor; break;
        case 32642: shape = Qt::SizeFDiagCursor; break;
        case 32643: shape = Qt::SizeBDiagCursor; break;
        case 32644: shape = Qt::SizeHorCursor; break;
        case 32645: shape = Qt::SizeVerCursor; break;
        case 32646: shape = Qt::SizeAllCursor; break;
        case 32648: shape = Qt::ForbiddenCursor; break;
        case 32649: shape = Qt::PointingHandCursor; break;
        case 32650: shape = Qt::BusyCursor; break;
        case 32651: shape = Qt::WhatsThisCursor; break;
        default: break;
    }
    // Qt keeps override cursors on a stack. Replacing the top entry holds the stack at one level
    // however often the cursor changes.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
    return old;
}

HCURSOR GetCursor() { return current_cursor; }
