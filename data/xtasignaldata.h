// The analysis signals the server published for one signal group during the current trading
// day, read incrementally, and handed out per symbol.
#pragma once

#include <cstdint>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"

namespace qen::rs {
class recordset;
}

struct xtasignal_t {
    symbol_info symbol;  // market from item 1, code from item 2 or 14
    qen::xtime time;     // item 101
    uint16_t item24 = 0;
    uint16_t item23 = 0;
    float price = 0;     // item 103
    uint16_t item25 = 0;
};

class XTASignalData {
public:
    XTASignalData() = default;
    XTASignalData(const XTASignalData&) = default;
    XTASignalData& operator=(const XTASignalData&) = default;
    virtual ~XTASignalData() = default;

    // Forgets the trade date, the signals and how many were read.
    void Clear();
    // Appends the group's signals stored since the last read; a new trade date of market 2
    // starts an empty list first. False when the trade date, the count or the records cannot
    // be read (also when nothing new came).
    bool ReadTASignalData();
    // Appends, in order, the held signals of the symbol.
    void GetSignalData(const symbol_info& symbol, std::vector<xtasignal_t>& out) const;

    uint8_t m_nGroup = 0;  // set by the owner
    qen::xdate m_tradeDate;
    int m_nReadCount = 0;
    std::vector<xtasignal_t> m_vSignals;

protected:
    // Appends the signals of a record set; those with neither market nor code are skipped.
    bool ReadRecordset(qen::rs::recordset& records);
};
