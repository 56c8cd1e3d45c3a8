// The K-line view's menus as lists of items: each list is appended to a pop-up menu in order,
// an id of 0 being a separator.
#pragma once

#include "platform/winui/menu.h"

#include <initializer_list>

struct TAMenuItem {
    UINT id;  // 0: a separator
    const wchar_t* text;
};

void AppendMenuItems(CMenu& menu, std::initializer_list<TAMenuItem> items);
// A sub-menu of the items under the caption; the menu owns it from then on.
CMenu& AppendSubMenu(CMenu& menu, const wchar_t* caption, std::initializer_list<TAMenuItem> items = {});
// One item per user period that has a name (commands 6400 to 6499), the one of `checked_type` ticked.
void AppendUserPeriodItems(CMenu& menu, int checked_type);
// The item of `id` ticked, greyed.
void TickMenuItem(CMenu& menu, UINT id);
void GreyMenuItem(CMenu& menu, UINT id);
// Shows the menu at a client point of the window and answers the chosen id (0: none).
UINT TrackMenuAt(CMenu& menu, CWnd* wnd, CPoint client);
