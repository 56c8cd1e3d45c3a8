// The configured view list (ViewList.xml) as menu items: the cell menu's view types and the
// frame's view menus.
#pragma once

#include "platform/winui/menu.h"

// One item per entry, id 3801 + view type, captioned with the entry's name.
bool AppendViewListMenu(CMenu* menu);
