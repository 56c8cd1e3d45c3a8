// Pop-up menus built from item lists, shown with the choice returned.
#include "app/chartviews/ta_view_menus.h"

#include "app/chartviews/ta_view_bars.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "platform/winui/wnd.h"

#include <memory>

// Turns item lists into native pop-up menus and runs them modally. A sub-menu is attached to its
// parent first and handed back by reference, so callers can go on filling it; ticking and greying
// work by command id and so must follow the appending of the item.
void AppendMenuItems(CMenu& menu, std::initializer_list<TAMenuItem> items)
{
    for (const TAMenuItem& item : items) {
        if (item.id == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, item.id, item.text);
    }
}

CMenu& AppendSubMenu(CMenu& menu, const wchar_t* caption, std::initializer_list<TAMenuItem> items)
{
    auto sub = std::make_unique<CMenu>();
    sub->CreatePopupMenu();
    AppendMenuItems(*sub, items);
    // The handle must be read before Detach, which leaves the wrapper without one.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub->GetSafeHmenu()), caption);
    // The parent menu destroys the sub-menu's handle; the wrapper is found again by handle.
    CMenu* kept = CMenu::FromHandle(sub->Detach());
    return *kept;
}

void AppendUserPeriodItems(CMenu& menu, int checked_type)
{
    for (int command = kFirstUserPeriodCommand; command <= kLastUserPeriodCommand; ++command) {
        const UserCycleKey cycle = GetUserCycleByCmdId(command);
        // Unnamed slots are skipped but keep their command, so an item's id does not depend on how
        // many are listed.
        if (cycle.name.empty()) continue;
        menu.AppendMenu(MF_STRING, static_cast<UINT>(command), XStr::ASC2UNC(cycle.name));
        if (cycle.number == checked_type) TickMenuItem(menu, static_cast<UINT>(command));
    }
}

void TickMenuItem(CMenu& menu, UINT id) { menu.CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED); }

void GreyMenuItem(CMenu& menu, UINT id) { menu.EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED); }

UINT TrackMenuAt(CMenu& menu, CWnd* wnd, CPoint client)
{
    wnd->ClientToScreen(&client);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND to the
    // window.
    return static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, client.x, client.y, wnd));
}
