// Pieces that the formula and condition dialog tables share.
#pragma once

#include "platform/winui/resource.h"
#include "platform/winui/winctrl.h"

namespace dlg_parts {

// A hidden frame that only marks where a panel, grid or picture goes.
inline DialogItemTemplate Place(int id, int x, int y, int cx, int cy)
{
    DialogItemTemplate item = dlg::Control(L"", id, L"Static", SS_BLACKFRAME, x, y, cx, cy);
    item.hidden = true;
    return item;
}

// A combo box that offers its entries only: nothing can be typed into it.
inline DialogItemTemplate DropList(int id, int x, int y, int cx)
{
    return dlg::ComboBox(id, x, y, cx, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
}

}  // namespace dlg_parts
