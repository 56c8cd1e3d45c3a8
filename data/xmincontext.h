// Several trading days of one symbol's minute bars (a multi-day intraday chart), with each
// day's previous close and average-volume base, the symbol's display attributes and a
// snapshot of its live record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/block.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "data/xmindata.h"
#include "platform/win/cstring.h"

class XMinContext {
public:
    XMinContext() = default;
    virtual ~XMinContext() = default;

    // Drops the days and zeroes the snapshot (the per-day blocks stay).
    void Clear();
    // One empty day per date, in the given order, with the symbol's attributes; reads no bars.
    void ChangeSymbol(const symbol_info& symbol, const std::vector<qen::xdate>& dates);
    // Asks the server for the trade date's minutes and for past days that are incomplete (all
    // past days when forced), re-reads those days, takes the snapshot and, with past days
    // held, their previous closes and average-volume bases from day history.
    void UpdateData(bool force);
    // Re-reads the held day of that date and its index average price.
    bool ReadMinData(const qen::xdate& date);
    // The snapshot from the live record, and the trade day's previous close and volume base.
    bool ReadMemoryData();
    // Previous closes and average-volume bases of the past days from day history.
    bool ReadHistoryData();
    // An index's average price line: previous close x (1 + item 254) at each minute.
    void CalcIndexAvgPrice(double pre_close, std::shared_ptr<XMinData>& day);

    int GetMinDataSize() const { return static_cast<int>(m_vMinData.size()); }
    // The first held day of the date, -1 when none.
    int GetMinDataPosByDate(const qen::xdate& date) const;
    bool GetMinDataByPos(int pos, std::shared_ptr<XMinData>& day) const;
    bool GetMinDataByDate(const qen::xdate& date, std::shared_ptr<XMinData>& day) const;
    // Appends the held dates in order.
    void GetMinDateVector(std::vector<qen::xdate>& dates) const;

    symbol_info m_symbol;
    uint8_t m_bIndex = 0;
    qen::xdate m_tradeDate;
    int m_nTotalMin = 240;
    uint8_t m_nPriceDigit = 2;
    int m_nVolUnit = 100;
    std::vector<std::shared_ptr<XMinData>> m_vMinData;
    qen::block<double> m_bufPreClose;   // by day position
    qen::block<double> m_bufAvgVolume;  // by day position
    CString m_csName;

    // The snapshot.
    float m_fPreClose = 0;  // item 106; item 320 (previous settlement) on futures markets
    float m_fPrice = 0;     // item 103
    float m_fOpen = 0;      // item 104
    float m_fHigh = 0;      // item 107
    float m_fLow = 0;       // item 108
    float m_fItem191 = 0;
    float m_fItem192 = 0;
    float m_fAvgVolume = 0;    // item 221: today's average-volume base
    float m_fChange = 0;       // item 201
    float m_fChangeRatio = 0;  // item 202
    double m_dAllvo = 0;       // item 257: tradable shares
    double m_dItem213 = 0;
    double m_dTurnover = 0;  // item 203

private:
    void zero_snapshot();
    // The day's previous close and volume base entries, when the day is held inside the blocks.
    bool day_slot(const qen::xdate& date, size_t& slot) const;
};
