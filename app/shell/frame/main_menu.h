// Menu builders of the frame: the market classes and the configured view list; the block menus
// come from the shell.
#pragma once

#include "app/pages/view_list_menu.h"
#include "app/shell/block_menus.h"
#include "platform/winui/menu.h"


bool AppendMarketClassMenu(CMenu* menu);
