// How one value of an item number reads in a quote list: decimals, volume-unit scaling, units
// of 万 and 亿, percent sign, "--" for an empty zero, and the colour rule of its catalogue entry.
#pragma once

#include "app/config/itemno_config.h"
#include "base/rsfield.h"
#include "platform/win/cstring.h"
#include "platform/win/wintypes.h"

#include <cstdint>

// What a value's text and colour depend on besides the value.
struct CellValueContext {
    uint8_t priceDigits = 2;  // the symbol's own price precision (decimals above 6 and rule 101)
    uint16_t volumeUnit = 0;  // the symbol's volume unit; 0 leaves values unscaled
    double reference = 0;     // what rule 101 compares with
};

// The item whose value a price is coloured against: the previous settlement on settlement
// markets, the previous close elsewhere.
unsigned short ColourReferenceItem(uint8_t market);

// The colour of a value by a catalogue colour rule: 0 text, 1 value, 2 to 5 fixed colours, 101
// against the reference at the price precision, 102 against 0, 103 against `ratio_base`.
COLORREF ItemRuleColour(uint8_t rule, double value, double reference, unsigned char digits, double ratio_base = 1);

// A value divided (1) or multiplied (2) by the volume unit; unscaled for unit 0.
template <class T>
T ScaleByVolumeUnit(T value, uint8_t div, uint16_t unit)
{
    if (unit == 0) return value;
    if (div == 1) return value / unit;
    if (div == 2) return value * unit;
    return value;
}

// False when the value's type has no text (the cell keeps what it had).
bool FormatItemCell(unsigned short item, const tagITEMCFG& entry, const qen::rs::field& value,
                    const CellValueContext& context, CString& text, COLORREF& colour);
