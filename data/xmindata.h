// The one-minute bars of one symbol for one trading day, as parallel columns that the intraday
// charts draw directly: position i holds minute i of the day.
#pragma once

#include <cstdint>

#include "base/block.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

class XMinData {
public:
    // No minute time: a position without a record.
    static constexpr uint32_t no_time = 0xFFFFFFFFu;

    // Every column with `capacity` zeroed entries.
    explicit XMinData(int capacity);
    virtual ~XMinData() = default;

    // The count only; the columns keep their contents.
    void Clear();
    // Reads the day from local data; false on failure (positions before a bad record stay
    // filled, the count 0).
    bool ReadMinData();

    symbol_info m_symbol;
    qen::xdate m_date;
    int m_nCapacity = 0;
    int m_nCount = 0;

    qen::block<uint32_t> m_bufTime;      // item 10
    qen::block<double> m_bufPrice;       // item 103 or 229
    qen::block<double> m_bufVolume;      // item 211 or 212, in volume units
    qen::block<double> m_bufAmount;      // item 214 or 216, in units of 10000
    qen::block<double> m_bufOpenInterest;  // item 323, in volume units
    qen::block<double> m_bufBidVolume;   // item 238: bid volume of the book's levels
    qen::block<double> m_bufAskVolume;   // item 239: ask volume of the book's levels
    qen::block<double> m_bufItem195;
    qen::block<uint32_t> m_bufUpCount;   // item 230
    qen::block<uint32_t> m_bufDnCount;   // item 231
    qen::block<uint32_t> m_bufEqCount;   // item 232
    qen::block<double> m_bufItem254;     // an index: the mean relative change behind its average price
    qen::block<double> m_bufItem255;
    qen::block<double> m_bufItem256;
    qen::block<double> m_bufAvgPrice;    // item 225, or worked out
    qen::block<double> m_bufVolumeDelta;  // the minute's own volume
    qen::block<double> m_bufAmountDelta;  // the minute's own amount
};

namespace qen::rs {
class recordset;
}

namespace ketsu {

// How a day's records become columns.
struct minute_rules {
    int volume_unit = 100;
    // Stocks of the domestic markets: the average price is amount / volume (the price while
    // the volume is 0), not item 225.
    bool average_from_amount = false;
};

// Steps 4 to 7 of a read: fills positions 0 to min(count, capacity) - 1 from the records
// (positions past the records get no time and zeros) and sets the count; false, with the count
// 0, at an invalid record or a field without a description.
bool fill_minutes(XMinData& day, const qen::rs::recordset& records, int count, const minute_rules& rules);

// The rules of the symbol's market and kind.
minute_rules minute_rules_of(const symbol_info& symbol);

}  // namespace ketsu
