// Internal to the GUI layer: the Qt menus that show a menu's items on the screen.
#pragma once

#include "platform/winui/menu_impl.h"

#include <string>
#include <vector>

class QMenu;

namespace qen::winui {

// Fills `qm` with the items of `menu`; the owner prepares each pop-up inside as it opens.
void populate_menu(QMenu& qm, HMENU menu, HWND owner);
// Makes `sub` show the pop-up `menu`, the item at `index` of its parent, filled when it opens.
void prepare_popup(QMenu& sub, HMENU menu, HWND owner, int index);
// Whether an item of the menu starts a new column (MF_MENUBREAK or MF_MENUBARBREAK).
bool has_column_breaks(const MenuData& d);
// Puts the items of `menu` into `qm` as columns: a Qt menu keeps its items in one column.
void add_menu_columns(QMenu& qm, HMENU menu, HWND owner);
// The command chosen in a column menu since the last call (0 when none); clears it.
UINT take_column_choice();

// For tests: the item texts of the pop-up menu on the screen, column by column; and a choice
// of its item with `text`, as a click makes it (false when no such item can be chosen).
std::vector<std::vector<std::wstring>> shown_menu_columns();
bool choose_shown_menu_item(const std::wstring& text);

}  // namespace qen::winui
