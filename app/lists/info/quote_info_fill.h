// What the quote information panels put into their cells: the items a panel asks the snapshot
// for, one value's text and colour by its item-number catalogue entry, and the caption of the
// earnings cells by the report period.
#pragma once

#include "app/config/itemno_config.h"
#include "base/rsfield.h"
#include "base/symbol_info.h"
#include "platform/win/cstring.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// 0 the stock table, 1 the index table, 2 the futures table.
int QuoteInfoTableKind(const symbol_info& symbol);

// The items a panel asks for: the reference item first when no cell shows it, then the items
// of the cells in ascending order without those `excluded` says, the report period (270) put in
// before the earnings figure (265).
std::vector<uint16_t> QuoteInfoItemList(const std::vector<uint16_t>& cell_items, uint16_t reference_item,
                                        const std::function<bool(uint16_t)>& excluded);

// What a value's text and colour depend on besides the value.
struct QuoteInfoValueContext {
    uint8_t priceDigits = 2;
    uint16_t volumeUnit = 0;
    double reference = 0;  // rule 101 compares with it
    double ratioBase = 1;  // rule 103 compares with it
};

// The value's colour, and its text unless the field's type has none (false: the cell keeps its
// text but still takes the colour).
bool FormatQuoteInfoValue(const tagITEMCFG& entry, const qen::rs::field& value, const QuoteInfoValueContext& context,
                          CString& text, COLORREF& colour);

// "收益" with the quarter mark of the report period (1 to 4), else alone.
CString EarningsCaption(unsigned period);
// Whether the text holds "收益".
bool IsEarningsCaption(const CString& text);
