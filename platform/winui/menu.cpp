// Menus as data: items with ids, texts, states and pop-ups, and the CMenu wrapper.
#include "platform/winui/menu_impl.h"

#include "platform/winui/wnd.h"

#include <algorithm>
#include <cwchar>
#include <unordered_set>

namespace qen::winui {
namespace {
// A menu handle is the address of its MenuData, and this set tells which addresses are live:
// make_menu() adds them and DestroyMenu() takes them out. Being a local static, it is ready even
// for a menu made during static initialization.
std::unordered_set<MenuData*>& live_menus() {
    static std::unordered_set<MenuData*> m;
    return m;
}

HMENU handle_of(MenuData* d) { return reinterpret_cast<HMENU>(d); }

// The new MenuData belongs to whoever holds the handle and is freed only by DestroyMenu().
HMENU make_menu(bool popup) {
    auto* d = new MenuData;
    d->popup = popup;
    live_menus().insert(d);
    return handle_of(d);
}

// The item flags of AppendMenu, split into the item's type and state.
void apply_flags(MenuItem& item, UINT flags, UINT_PTR id_or_popup, LPCTSTR text) {
    // Type and state are replaced, not merged, so ModifyMenu() without MF_CHECKED also clears an
    // old check. MF_POPUP | MF_GRAYED, 0x11, gives type 0 and state 1, and the pop-up bit shows
    // only as a submenu handle.
    item.type = flags & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_BITMAP);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
    if (flags & MF_POPUP) {
        item.submenu = reinterpret_cast<HMENU>(id_or_popup);
        item.id = static_cast<UINT>(-1);
        // A menu made by CreateMenu() becomes a pop-up once it is hung under an item.
        if (MenuData* sub = menu_of(item.submenu)) sub->popup = true;
    } else {
        item.submenu = nullptr;
        item.id = static_cast<UINT>(id_or_popup);
    }
    // Separators, bitmaps and owner-drawn items ignore the text argument, so an item being
    // modified into one keeps the text it had. A null text for other items becomes an empty one.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))) item.text = text ? text : L"";
    if (flags & MF_SEPARATOR) item.id = 0;
}

// The pointer leads into the holder's item vector, so it is good only until items are added to or
// removed from that menu.
MenuItem* item_at(HMENU menu, UINT item, UINT flags) {
    HMENU holder = nullptr;
    const int i = find_item(menu, item, flags, &holder);
    return i < 0 ? nullptr : &menu_of(holder)->items[static_cast<size_t>(i)];
}
}  // namespace

MenuData* menu_of(HMENU menu) {
    auto* d = reinterpret_cast<MenuData*>(menu);
    // The address is looked up before it is ever read, so a null or destroyed handle gives null
    // here. The other functions rely on this as their handle check.
    return d && live_menus().count(d) ? d : nullptr;
}

// By position only this menu is looked at; by command the search goes depth first through the
// pop-ups and the first match wins. *holder receives the menu that really contains the item,
// perhaps a nested one, and the index counts within it. On -1 *holder is not written.
int find_item(HMENU menu, UINT item, UINT flags, HMENU* holder) {
    MenuData* d = menu_of(menu);
    if (!d) return -1;
    if (flags & MF_BYPOSITION) {
        if (item >= d->items.size()) return -1;
        *holder = menu;
        return static_cast<int>(item);
    }
    for (size_t i = 0; i < d->items.size(); ++i) {
        const MenuItem& it = d->items[i];
        // Items that open a pop-up and separators never match a command id; the former are only
        // searched inside.
        if (!it.submenu && !(it.type & MF_SEPARATOR) && it.id == item) {
            *holder = menu;
            return static_cast<int>(i);
        }
        if (it.submenu) {
            const int found = find_item(it.submenu, item, flags, holder);
            if (found >= 0) return found;
        }
    }
    return -1;
}

}  // namespace qen::winui

using namespace qen::winui;

HMENU CreateMenu() { return make_menu(false); }
HMENU CreatePopupMenu() { return make_menu(true); }

BOOL IsMenu(HMENU menu) { return menu_of(menu) ? TRUE : FALSE; }

BOOL DestroyMenu(HMENU menu) {
    MenuData* d = menu_of(menu);
    if (!d) return FALSE;
    // The menu leaves the live set before its pop-ups are destroyed, so its handle already counts
    // as dead during the recursion. A pop-up destroyed earlier on its own is no longer in the set
    // either, and the nested call just returns FALSE.
    live_menus().erase(d);
    for (const MenuItem& it : d->items)
        if (it.submenu) DestroyMenu(it.submenu);
    // The attached object outlives the menu, so its handle is cleared. The temporary one is owned
    // by the MenuData and goes with the delete below.
    if (d->attached) d->attached->m_hMenu = nullptr;
    if (d->temporary) d->temporary->m_hMenu = nullptr;
    delete d;
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id_or_popup, LPCTSTR text) {
    MenuData* d = menu_of(menu);
    if (!d) return FALSE;
    MenuItem item;
    apply_flags(item, flags, id_or_popup, text);
    d->items.push_back(std::move(item));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_popup, LPCTSTR text) {
    MenuData* d = menu_of(menu);
    if (!d) return FALSE;
    MenuItem item;
    apply_flags(item, flags, id_or_popup, text);
    HMENU holder = menu;
    // By command, the new item lands just before the one found, in whichever nested menu holds it,
    // hence the separate holder.
    int at = find_item(menu, position, flags, &holder);
    // Past the end by position, or an unknown command: appended.
    if (at < 0) {
        // A command id that is not found fails, except -1, which means append. By position
        // anything past the end appends: position 7 in a menu of 3 items gives index 3.
        if (!(flags & MF_BYPOSITION) && position != static_cast<UINT>(-1)) return FALSE;
        holder = menu, at = static_cast<int>(d->items.size());
    }
    auto& items = menu_of(holder)->items;
    items.insert(items.begin() + at, std::move(item));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_popup, LPCTSTR text) {
    MenuItem* it = item_at(menu, position, flags);
    if (!it) return FALSE;
    // The item is changed in place, so its item data stays as it was.
    apply_flags(*it, flags, id_or_popup, text);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    HMENU holder = nullptr;
    const int i = find_item(menu, position, flags, &holder);
    if (i < 0) return FALSE;
    // The removed item's pop-up is still live, and from here on the caller has to keep or destroy
    // it.
    auto& items = menu_of(holder)->items;
    items.erase(items.begin() + i);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    HMENU holder = nullptr;
    const int i = find_item(menu, position, flags, &holder);
    if (i < 0) return FALSE;
    auto& items = menu_of(holder)->items;
    // The handle is copied out first, since erasing the item destroys the place it was read from.
    const HMENU sub = items[static_cast<size_t>(i)].submenu;
    items.erase(items.begin() + i);
    if (sub) DestroyMenu(sub);
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    // The same word carries how to find the item and the new check: MF_BYPOSITION | MF_CHECKED
    // checks the item at that place. EnableMenuItem() reads its argument the same way.
    MenuItem* it = item_at(menu, item, check);
    if (!it) return static_cast<DWORD>(-1);
    const DWORD old = it->state & MF_CHECKED;
    it->state = (check & MF_CHECKED) ? (it->state | MF_CHECKED) : (it->state & ~MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    MenuItem* it = item_at(menu, item, enable);
    if (!it) return -1;
    const BOOL old = static_cast<BOOL>(it->state & (MF_GRAYED | MF_DISABLED));
    // Both disabling bits are replaced at once, so MF_ENABLED, being 0, clears them. Greying an
    // enabled item returns 0, and enabling it again returns 1, MF_GRAYED.
    it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    MenuData* d = menu_of(menu);
    if (!d) return FALSE;
    bool found = false;
    // Both ends are included and gaps in the ids are skipped. If check lies outside the range,
    // every item found is unchecked and the result is FALSE.
    for (UINT k = first; k <= last; ++k) {
        MenuItem* it = item_at(menu, k, flags);
        if (!it) continue;
        if (k == check) {
            it->state |= MF_CHECKED;
            it->type |= MFT_RADIOCHECK;
            found = true;
        } else {
            it->state &= ~MF_CHECKED;
        }
        // Leaves before ++k, which would wrap to 0 and never end if last were the largest UINT.
        if (k == last) break;
    }
    return found ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu) {
    MenuData* d = menu_of(menu);
    return d ? static_cast<int>(d->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuData* d = menu_of(menu);
    if (!d || position < 0 || static_cast<size_t>(position) >= d->items.size()) return static_cast<UINT>(-1);
    const MenuItem& it = d->items[static_cast<size_t>(position)];
    // A pop-up item and a bad position both answer -1; a separator made through AppendMenu()
    // answers 0.
    return it.submenu ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuData* d = menu_of(menu);
    if (!d || position < 0 || static_cast<size_t>(position) >= d->items.size()) return nullptr;
    return d->items[static_cast<size_t>(position)].submenu;
}

int GetMenuString(HMENU menu, UINT item, LPTSTR buf, int max_count, UINT flags) {
    MenuItem* it = item_at(menu, item, flags);
    if (!it) return 0;
    const int n = static_cast<int>(it->text.size());
    // Without a buffer the full length is returned, which CMenu::GetMenuString() uses to size its
    // own.
    if (!buf || max_count <= 0) return n;
    // One place is kept for the terminator: "Open" with max_count 3 copies "Op" and returns 2.
    const int copied = std::min(n, max_count - 1);
    std::wmemcpy(buf, it->text.data(), static_cast<size_t>(copied));
    buf[copied] = 0;
    return copied;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = item_at(menu, item, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT state = it->type | it->state;
    // A pop-up of 3 items with no other flags gives 0x10 | 0x300, that is 0x310. A submenu handle
    // that is no longer live counts -1 items, and max() keeps that from filling the upper bits.
    if (it->submenu) state |= MF_POPUP | (static_cast<UINT>(std::max(0, GetMenuItemCount(it->submenu))) << 8);
    return state;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFO info) {
    MenuItem* it = item_at(menu, item, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!it || !info) return FALSE;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type;
    if (info->fMask & MIIM_STATE) info->fState = it->state;
    // A pop-up item reports 0 here, unlike the -1 from GetMenuItemID().
    if (info->fMask & MIIM_ID) info->wID = it->submenu ? 0 : it->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->submenu;
    if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        const UINT n = static_cast<UINT>(it->text.size());
        // cch is the buffer's size on the way in and the full text length on the way out, even
        // when the copy was cut. A caller can ask with a null buffer first, then come back with
        // cch + 1. The test for cch above 0 also keeps cch - 1 from wrapping.
        if (info->dwTypeData && info->cch > 0) {
            const UINT copied = std::min(n, info->cch - 1);
            std::wmemcpy(info->dwTypeData, it->text.data(), copied);
            info->dwTypeData[copied] = 0;
        }
        info->cch = n;
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL by_position, const MENUITEMINFO* info) {
    MenuItem* it = item_at(menu, item, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!it || !info) return FALSE;
    // Only fields named in the mask are written, and a null dwTypeData leaves the text alone.
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it->type = info->fType;
    if (info->fMask & MIIM_STATE) it->state = info->fState;
    if (info->fMask & MIIM_ID) it->id = info->wID;
    if (info->fMask & MIIM_SUBMENU) it->submenu = info->hSubMenu;
    if (info->fMask & MIIM_DATA) it->data = info->dwItemData;
    if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData) it->text = info->dwTypeData;
    return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL by_position, const MENUITEMINFO* info) {
    if (!info) return FALSE;
    const UINT flags = (by_position ? MF_BYPOSITION : MF_BYCOMMAND) | ((info->fMask & MIIM_SUBMENU) && info->hSubMenu ? MF_POPUP : 0) |
                       ((info->fMask & (MIIM_TYPE | MIIM_FTYPE)) ? info->fType : 0);
    const UINT_PTR id = (flags & MF_POPUP) ? reinterpret_cast<UINT_PTR>(info->hSubMenu) : info->wID;
    if (!InsertMenu(menu, item, flags, id, info->dwTypeData)) return FALSE;
    HMENU holder = nullptr;
    // State and item data are not passed to InsertMenu(), so a second step finds the new item and
    // writes them. By command it is found under its own wID, because `item` names the one it was
    // put in front of.
    const UINT at = by_position ? item : info->wID;
    if (find_item(menu, at, by_position ? MF_BYPOSITION : MF_BYCOMMAND, &holder) >= 0)
        SetMenuItemInfo(menu, at, by_position, info);
    return TRUE;
}

// ---- CMenu ----

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() {
    // A temporary object belongs to the menu and is deleted by DestroyMenu() itself, so it must
    // not destroy the menu in turn.
    if (m_temporary) return;
    // Only the object the menu names as attached destroys it; after Detach() the menu lives on.
    if (MenuData* d = menu_of(m_hMenu); d && d->attached == this) ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu) {
    MenuData* d = menu_of(menu);
    if (!d) return nullptr;
    if (d->attached) return d->attached;
    // Made on first use and kept with the menu, so repeated calls give the same pointer. It ends
    // with the menu, so callers should not hold it longer.
    if (!d->temporary) {
        d->temporary = std::make_unique<CMenu>();
        d->temporary->m_hMenu = menu;
        d->temporary->m_temporary = true;
    }
    return d->temporary.get();
}

BOOL CMenu::Attach(HMENU menu) {
    MenuData* d = menu_of(menu);
    // Refused for a dead handle, and for an object that already has a menu: that one must be
    // detached first.
    if (!d || m_hMenu) return FALSE;
    m_hMenu = menu;
    d->attached = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    if (MenuData* d = menu_of(h); d && d->attached == this) d->attached = nullptr;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detach() comes first and hands over the handle, so the object is already empty when the menu
    // goes.
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // The first call only asks for the length. For "Open" n is 4, the buffer gets 5 for the
    // terminator and is cut back to 4. An item not found gives 0 and an empty text.
    const int n = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
    ::GetMenuString(m_hMenu, item, buf.data(), n + 1, flags);
    buf.resize(static_cast<size_t>(n));
    text = CString(std::move(buf));
    return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
