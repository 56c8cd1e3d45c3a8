// What the data window shows of one bar, as the K-line view fills it before each repaint.
#pragma once

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/win/cstring.h"

#include <cstdint>

struct TADataRecord {
    symbol_info symbol;
    CString title;          // the symbol's name, shown as the caption
    int left = 0, top = 0;  // in the view's client coordinates
    qen::xdate date;
    qen::xtime time;
    float cursorValue = 0;  // the main pane's value at the mouse, 0 when none
    float preClose = 0;     // 0 when unknown (first bar of another day than the trade date)
    float open = 0, high = 0, low = 0, close = 0;
    double volume = 0;
    double amount = 0;
    double shares = 0;  // circulating shares valid at the bar's date, 0 when none
    double openInterest = 0;
    float settlePrice = 0;
    float preSettle = 0;  // settlement markets only
    uint16_t historyType = 101;
    uint8_t priceDigits = 2;
};

class XTAData;

// The bar's part of the record, read from the K-line data: date, time, previous close and
// settlement, prices, totals, circulating shares, history type and price digits. `bar` is a
// position in the data; outside them the last bar is used. The view adds the symbol, title,
// position and cursor value. False when the data hold no bars (the record is left as it was).
bool TAFillDataRecord(const XTAData& data, int bar, TADataRecord& record);
