// The block menus shared by the frame and the views: the blocks of one block category, and one
// pop-up per block category. Entries carry the blocks' page ids.
#pragma once

#include "modules/block/block_info.h"
#include "platform/winui/menu.h"

#include <string>

// One pop-up per block category with its blocks, without the user lists.
bool AppendBlockCategoriesMenu(CMenu* menu);
// The category's blocks; blocks with children as nested pop-ups; a column break every
// max(20, n / 10) entries.
bool AppendCategoryBlockMenu(const std::string& category, CMenu* menu);
// The block's own page (when it has one), a separator, then its children that have pages; a
// column break on every max(20, children / 10)-th child item. False without a menu or when the
// children cannot be read.
bool AppendBlockChildrenMenu(const block_info& block, CMenu* menu);
