// What the properties dialog shows about a drawing: the drawing types with their names and
// which extensions they take, the periods' names, the pen and extension lists.
#pragma once

#include "platform/win/win.h"

#include <cstdint>

struct XDrawTypeInfo {
    int32_t type;
    LPCTSTR name;
    bool horizontalExtent;  // level lines: the horizontal reach may be set
    bool verticalExtent;    // vertical lines: the vertical reach may be set
    bool ownDefault;        // keeps a default style of its own, else shares type 0's
};

// Null for a type the dialog does not know.
const XDrawTypeInfo* FindDrawTypeInfo(int32_t type);
// Null for a period without a name here.
LPCTSTR DrawPeriodName(uint16_t historyType);

// In list order: the index is the style's code.
extern const LPCTSTR kDrawLineStyleNames[5];
extern const LPCTSTR kDrawHorExtendNames[4];
extern const LPCTSTR kDrawVerExtendNames[4];
