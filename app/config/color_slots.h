// The colour slots: every slot's name and built-in colour, and the slots that the user may
// edit on the colour page, in the page's row order.
#pragma once

#include "platform/win/wintypes.h"

#include <array>
#include <cstddef>

struct ColorSlotInfo {
    const char* name;
    COLORREF color;
};

// One row of the colour page: an editable slot and the label the page shows for it.
struct EditableColorSlot {
    unsigned slot;
    const wchar_t* label;
};

constexpr unsigned kColorSlotCount = 127;
// The slot whose value has all bits set: "no colour".
constexpr unsigned kColorSlotNone = 126;
constexpr COLORREF kColorNone = 0xFFFFFFFFu;

extern const std::array<ColorSlotInfo, kColorSlotCount> kColorSlots;
extern const std::array<EditableColorSlot, 62> kEditableColorSlots;

bool IsEditableColorSlot(unsigned slot);
