// How a virtual-row sheet asks its owning view for each cell it draws: the view implements the
// delegate as a second base and hands the sheet a pointer to it (the sheet does not own it).
#pragma once

#include "platform/win/cstring.h"
#include "platform/win/wintypes.h"

// What the sheet asks about one cell; the sheet fills the defaults before each call.
struct VRSheetCell {
    int background = -1;  // COLORREF; -1 keeps the row's background
    int textColor = -1;   // COLORREF; -1 the row's text colour, else the sheet's
    CString text;
    int icon = 0;         // only for the row-icon request: 0 none, 1 and 2 the row icons, 3 pinned (no picture)
};

class VRSheetDelegate {
public:
    // The column parameter that asks for the mark drawn after a name.
    static constexpr DWORD kMarkParam = 40003;
    // The column parameter of the name column, the one that carries the mark.
    static constexpr DWORD kNameParam = 3;

    virtual ~VRSheetDelegate() = default;
    // The sheet asks in three ways: a cell (column 0 or more with the column's parameter: fill
    // background, text colour and text), the row icon (column -1, parameter 0: fill the icon)
    // and the mark text (column 0, parameter 40003: fill text and text colour). False: the cell
    // draws nothing, not even its grid lines; no icon; no mark.
    virtual bool GetCell(UINT sheet_id, int row, int column, DWORD param, VRSheetCell* cell) { return false; }
};
