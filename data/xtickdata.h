// Today's ticks of one symbol, and the distribution of their volume over prices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"

namespace qen::rs {
class recordset;
}

// One tick.
struct xtick_t {
    qen::xtime time;        // item 101
    float price = 0;        // item 103 or 229
    float volume = 0;       // item 213
    float item227 = 0;      // item 227: the quantity that counts for an index
    uint8_t direction = 0;  // item 198: 2 is a trade on the sell side
    float item336 = 0;      // item 336
    uint8_t item337 = 0;    // item 337
};
static_assert(sizeof(xtick_t) == 28);

// One price level of the volume distribution.
struct xtick_price_t {
    float price = 0;         // the price of the level's first tick
    float buy_volume = 0;    // ticks whose direction is not 2
    float sell_volume = 0;   // ticks whose direction is 2
    float total_volume = 0;
};
static_assert(sizeof(xtick_price_t) == 16);

// The owner sets the symbol and the trade date (and the price digits) before reading.
class XTickData {
public:
    XTickData() = default;
    XTickData(const XTickData&) = default;
    XTickData& operator=(const XTickData&) = default;
    virtual ~XTickData() = default;

    // Forgets the ticks, the live values and the trade date; the tick count read stays.
    void Clear();
    // The last `count` ticks (1000000 reads all), first asking the server when `request` is
    // set. When the symbol's tick count has not changed and the ticks held cover the count,
    // nothing is read again.
    bool ReadTickData(int count, bool request);
    // Appends the ticks that came after those held, when the held ones are all the day's ticks
    // so far (as a read of every tick leaves them) and the symbol still holds them first; false
    // when they are not (a server's answer filled a gap among them), or the read failed.
    bool ReadNewTicks();
    // The previous close (the previous settlement on futures markets) and the day's volume
    // from the live record; true, with nothing changed, when there is no live record.
    bool ReadMemoryData();
    // One row per price level, highest price first; `largest` is the largest level total.
    // An index counts item 227 into the totals only.
    void GetTickPrice(std::vector<xtick_price_t>& rows, float& largest);
    // The ticks from `first` on added into rows built by GetTickPrice; `largest` follows.
    void MergeTickPrice(std::vector<xtick_price_t>& rows, float& largest, size_t first);

    symbol_info m_symbol;
    qen::xdate m_tradeDate;
    uint8_t m_nPriceDigit = 2;
    uint16_t m_nVolUnit = 100;
    double m_dPreClose = 0;
    double m_dVolume = 0;
    int m_nTickCount = 0;  // the symbol's tick count at the last read
    std::vector<xtick_t> m_ticks;  // oldest first

private:
    // Whether the symbol's tick at `position` is still the one held there.
    bool HeldAt(int position) const;
    // The ticks of the records appended; false when a record cannot be read.
    bool AppendRecords(const qen::rs::recordset& records);
};
