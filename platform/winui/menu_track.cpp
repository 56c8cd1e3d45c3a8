// TrackPopupMenu: a menu shown on the screen (a Qt menu built from the menu's items) or answered
// by a test; the owner updates the items before each pop-up shows.
#include "platform/winui/menu_popup.h"
#include "platform/winui/test_hooks.h"
#include "platform/winui/window_impl.h"

#include <QAction>
#include <QMenu>

namespace qen::winui {
namespace {
// Runs a pop-up menu and returns the chosen command or posts it to the owner. The owner gets
// WM_INITMENUPOPUP before a pop-up's items are read, so that it can change them first:
// TrackPopupMenu sends it for the outermost menu, prepare_popup for each inner one as it opens.
// When a test hook answers, nothing opens, and init_nested_popups sends the inner ones beforehand.
// active_menu is set only while show_menu is inside exec, which is how EndMenu finds the menu to
// close.
QMenu* active_menu = nullptr;

void init_popup(HWND owner, HMENU menu, int index) {
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(index), 0));
}

// Every pop-up inside, in the order a user would open them.
void init_nested_popups(HWND owner, HMENU menu) {
    MenuData* d = menu_of(menu);
    if (!d) return;
    for (size_t i = 0; i < d->items.size(); ++i) {
        const HMENU sub = d->items[i].submenu;
        // Checked for each item, as the owner may destroy its window while handling an earlier
        // message.
        if (!sub || !IsWindow(owner)) continue;
        init_popup(owner, sub, static_cast<int>(i));
        init_nested_popups(owner, sub);
    }
}

}  // namespace

void prepare_popup(QMenu& sub, HMENU menu, HWND owner, int index) {
    // Runs on each opening, the message first, so that populate_menu reads the items as the owner
    // left them. With sub as context, the connection ends when sub is destroyed.
    QObject::connect(&sub, &QMenu::aboutToShow, &sub, [&sub, menu, owner, index] {
        init_popup(owner, menu, index);
        populate_menu(sub, menu, owner);
    });
}

void populate_menu(QMenu& qm, HMENU menu, HWND owner) {
    qm.clear();
    MenuData* d = menu_of(menu);
    if (!d) return;
    if (has_column_breaks(*d)) {
        add_menu_columns(qm, menu, owner);
        return;
    }
    for (size_t i = 0; i < d->items.size(); ++i) {
        const MenuItem& item = d->items[i];
        const bool grey = (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
        if (item.type & MF_SEPARATOR) {
            qm.addSeparator();
        } else if (item.submenu) {
            QMenu* sub = qm.addMenu(to_qstring(item.text));
            sub->setEnabled(!grey);
            prepare_popup(*sub, item.submenu, owner, static_cast<int>(i));
        } else {
            QAction* a = qm.addAction(to_qstring(item.text));
            // The command id travels in the action's data, where show_menu and a column cell's
            // pop-up read it back.
            a->setData(item.id);
            a->setEnabled(!grey);
            if (item.state & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (item.state & MF_DEFAULT) {
                QFont f = a->font();
                f.setBold(true);
                a->setFont(f);
            }
        }
    }
}

namespace {
UINT show_menu(HMENU menu, UINT flags, int x, int y, HWND owner) {
    QMenu qm;
    populate_menu(qm, menu, owner);
    QPoint at(x, y);
    // Taken after the items are in, since the alignment depends on the full size. At x = 300 a
    // menu 120 wide starts at 180 when right-aligned and at 240 when centred.
    const QSize size = qm.sizeHint();
    if (flags & TPM_RIGHTALIGN) at.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN) at.rx() -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN) at.ry() -= size.height();
    else if (flags & TPM_VCENTERALIGN) at.ry() -= size.height() / 2;
    active_menu = &qm;
    // Drops a choice left from before, which would otherwise be returned if this menu is
    // dismissed.
    take_column_choice();
    QAction* chosen = qm.exec(at);
    // qm is local to this call, so the pointer must not outlast it.
    active_menu = nullptr;
    const UINT in_columns = take_column_choice();
    // A choice in a column leaves chosen null and comes through in_columns; a dismissed menu
    // leaves both empty and gives 0.
    return chosen ? chosen->data().toUInt() : in_columns;
}
}  // namespace
}  // namespace qen::winui

using namespace qen::winui;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
    if (!menu_of(menu) || !IsWindow(owner)) return FALSE;
    // The menu takes the mouse from whoever held it.
    if (GetCapture()) ReleaseCapture();
    init_popup(owner, menu, 0);
    // The owner's handler may have destroyed the menu.
    if (!menu_of(menu)) return FALSE;
    UINT chosen = 0;
    if (test_hooks().popup_menu) {
        init_nested_popups(owner, menu);
        chosen = test_hooks().popup_menu(menu, flags, POINT{x, y});
    } else {
        chosen = show_menu(menu, flags, x, y, owner);
    }
    // With TPM_RETURNCMD the caller gets the id itself and no WM_COMMAND is posted.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // Posted, not sent, so the owner handles the command after this call has returned. Zero means
    // no choice, so an item with id 0 sends nothing.
    if (chosen && !(flags & TPM_NONOTIFY)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return chosen ? TRUE : FALSE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void*) {
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

BOOL EndMenu() {
    if (!active_menu) return FALSE;
    // Closing makes exec return in show_menu, which then resets active_menu itself.
    active_menu->close();
    return TRUE;
}
