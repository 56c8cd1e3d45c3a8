// Internal to the GUI layer: what a menu handle points at.
#pragma once

#include "platform/winui/menu.h"

#include <memory>
#include <string>
#include <vector>

namespace qen::winui {

struct MenuItem {
    UINT type = MFT_STRING;  // MFT_ bits: separator, breaks, radio check
    UINT state = 0;          // MFS_ bits: grey, checked, default
    UINT id = 0;
    HMENU submenu = nullptr;
    std::wstring text;
    ULONG_PTR data = 0;
};

struct MenuData {
    bool popup = false;
    std::vector<MenuItem> items;
    CMenu* attached = nullptr;             // the program's object holding the handle
    std::unique_ptr<CMenu> temporary;      // the object FromHandle hands out otherwise
};

// Null for handles that are not live menus.
MenuData* menu_of(HMENU menu);
// The index of an item by command id (searching pop-ups too) or by position; with the menu that
// holds it. -1 when there is none.
int find_item(HMENU menu, UINT item, UINT flags, HMENU* holder);

}  // namespace qen::winui
