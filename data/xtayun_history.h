// The server-computed analysis history of one symbol and period: the records the quote module
// keeps for the analysis items, extended by today's intraday analysis bars (minute periods) or
// today's analysis snapshot (day and longer periods), with one time per record. The formula
// library reads item columns from it to align the values with a chart's bars. The symbol and
// the period are written directly.
#pragma once

#include <cstdint>
#include <vector>

#include "base/block.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

class XTAYunHistory {
public:
    XTAYunHistory() = default;
    XTAYunHistory(const XTAYunHistory&) = default;
    XTAYunHistory& operator=(const XTAYunHistory&) = default;

    // ---- Virtual operations, in slot order ----
    virtual ~XTAYunHistory() = default;
    // The last `count` records and today's. Mode 0 reads local data only; another mode asks
    // the server first (mode 2 has it start over).
    virtual bool ReadTAHistoryData(int count, int mode);
    // The records from `date` on and today's.
    virtual bool ReadTAHistoryDataByDate(const qen::xdate& date, int mode);
    // The records of a time range; nothing to do here.
    virtual bool MakeTAHistoryData(const qen::xdatetime& from, const qen::xdatetime& to);

    void Clear();
    int GetSize() const { return static_cast<int>(m_rsHistory.get_reccount()); }
    // The first record dated (timed) on or after the argument; the number of times when none is.
    int FindPosByDate(const qen::xdate& date);
    int FindPosByDatetime(const qen::xdatetime& when);
    // The values of one item (read as unsigned 16-bit numbers) of `count` records from `from`
    // on, cut at the last record. False when there are no records, the range is empty or the
    // records lack the item.
    bool GetItemDataBuffer(qen::block<double>& out, unsigned short item, int from, int count);

    symbol_info m_symbol;
    uint16_t m_nType = 0;
    qen::rs::recordset m_rsHistory;         // ascending by date and time
    std::vector<qen::xdatetime> m_vDatetime;  // one per record

protected:
    bool ReadTATmkData(int mode);
    bool ReadTAMemoryData(int mode);
    // One time per record from its date (102) and time (101); records without dates go.
    void MakeDatetime();
    // The market's trade date; false when it cannot be had.
    bool TradeDate(qen::xdate& date) const;

private:
    // After the stored records are read: today's part, then the times.
    bool AddTodayAndTimes(int mode);
};
