// The cells a sheet row holds, one per column: a text cell, or a list cell that shows a few
// short texts (the block matrix lists its symbols in one cell). Cells only hold values; the
// sheet reads them when it paints and sorts.
#pragma once

#include "platform/win/win.h"

#include <vector>

// The colour value that means "not set": the drawing then takes the next colour up
// (cell, row, sheet; column, header).
constexpr COLORREF SHEET_COLOR_NONE = 0xFFFFFFFF;

// The kinds of cell, as `tagSSBaseItemGrid::nType` tells them.
constexpr BYTE SHEET_GRID_TEXT = 1;
constexpr BYTE SHEET_GRID_LIST = 2;

// The cell state bit that SetItemHighLight sets.
constexpr BYTE SHEET_STATE_HIGHLIGHT = 0x10;

struct tagSSBaseItemGrid {
    COLORREF crText = SHEET_COLOR_NONE;
    COLORREF crBk = SHEET_COLOR_NONE;
    int nImage = -1;  // stored for owners; the sheet does not draw it
    BYTE nState = 0;
    BYTE nType;

    virtual ~tagSSBaseItemGrid() = default;

protected:
    explicit tagSSBaseItemGrid(BYTE type) : nType(type) {}
    tagSSBaseItemGrid(const tagSSBaseItemGrid&) = default;
    // Copies the four attributes an owner sets (colours, image, state), never the kind.
    void CopyAttributes(const tagSSBaseItemGrid& other) {
        crText = other.crText;
        crBk = other.crBk;
        nImage = other.nImage;
        nState = other.nState;
    }
};

struct tagSSTextItemGrid : tagSSBaseItemGrid {
    CString strText;

    tagSSTextItemGrid() : tagSSBaseItemGrid(SHEET_GRID_TEXT) {}
    tagSSTextItemGrid(const tagSSTextItemGrid& other) : tagSSBaseItemGrid(SHEET_GRID_TEXT), strText(other.strText) {
        CopyAttributes(other);
    }
    tagSSTextItemGrid& operator=(const tagSSTextItemGrid& other) {
        strText = other.strText;
        CopyAttributes(other);
        return *this;
    }
};

struct tagSSListItemGrid : tagSSBaseItemGrid {
    std::vector<tagSSTextItemGrid> vItems;
    // Laid out and read by the drawing owner only.
    std::vector<CRect> vItemRects;
    CRect rcOwner[3];
    int nFirstShown = 0;
    int nShownCount = 0;

    tagSSListItemGrid() : tagSSBaseItemGrid(SHEET_GRID_LIST) {}
    // A copy takes the items and the four attributes; the layout stays the owner's.
    tagSSListItemGrid(const tagSSListItemGrid& other) : tagSSBaseItemGrid(SHEET_GRID_LIST), vItems(other.vItems) {
        CopyAttributes(other);
    }
    tagSSListItemGrid& operator=(const tagSSListItemGrid& other) {
        if (this == &other) return *this;
        vItems = other.vItems;
        CopyAttributes(other);
        return *this;
    }
};
