// Menu builders shared by the frame, the views and the page frame: the market classes, the
// configured view list and the blocks of the block categories.
#pragma once

#include "app/pages/view_list_menu.h"
#include "platform/winui/menu.h"

#include <string>

bool AppendMarketClassMenu(CMenu* menu);
bool AppendBlockCategoriesMenu(CMenu* menu);
bool AppendCategoryBlockMenu(const std::string& category, CMenu* menu);
