// The call-auction records of one symbol's trade date, split into the market's opening and
// closing auction windows.
#pragma once

#include <cstdint>
#include <vector>

#include "base/block.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

// One auction window and the records whose time lies in it (both ends included).
struct xauc_window_t {
    qen::xtime begin;
    qen::xtime end;
    int count = 0;
    std::vector<qen::xtime> times;  // item 101
    qen::block<double> prices;      // item 103
    qen::block<uint8_t> flags;      // item 198
    qen::block<double> volumes;     // item 211, in volume units
    qen::block<double> item289;     // item 289, in volume units
};

class XAucData {
public:
    XAucData() = default;
    virtual ~XAucData() = default;

    // Empties both windows (their times and the blocks' room stay).
    void Clear();
    // The symbol, its price digits, volume unit and trade date, and its market's auction windows.
    void ChangeSymbol(const symbol_info& symbol);
    // Mode 0 reads local data only; 1 first asks the server; 2 first asks it with the force flag.
    bool ReadAucData(int mode);

    symbol_info m_symbol;
    uint8_t m_nPriceDigit = 2;
    int m_nVolUnit = 100;
    qen::xdate m_tradeDate;
    xauc_window_t m_openAuction;
    xauc_window_t m_closeAuction;
};
