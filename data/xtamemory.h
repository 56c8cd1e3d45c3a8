// The live snapshot of one symbol as plain numbers, for views and formulas that need today's
// quote without a bar series. The symbol is written directly; ReadMemoryData fills the values.
#pragma once

#include <cstdint>

#include "base/symbol_info.h"

namespace qen::rs {
class recordset;
}

class XTAMemory {
public:
    XTAMemory() = default;
    XTAMemory(const XTAMemory&) = default;
    XTAMemory& operator=(const XTAMemory&) = default;
    virtual ~XTAMemory() = default;

    // Every value back to 0; the symbol stays.
    void Clear();
    // A non-zero mode asks the server for the snapshot first. False (values unchanged) when
    // the snapshot cannot be read.
    bool ReadMemoryData(int mode);
    // The same read into `record`, which keeps the layout of the items a snapshot is read with:
    // one record set serves the reads of one symbol after another instead of a new one each.
    bool ReadMemoryData(int mode, qen::rs::recordset& record);

    symbol_info m_symbol;
    double m_dPreClose = 0;  // previous close; the previous settlement on futures markets
    double m_dPrice = 0;
    double m_dOpen = 0;
    double m_dHigh = 0;
    double m_dLow = 0;
    double m_dAmount = 0;
    double m_dVolume = 0;
    double m_dItem111 = 0;
    double m_dItem112 = 0;
    double m_dItem131 = 0;
    double m_dItem132 = 0;
    double m_dAllvo = 0;  // tradable shares
    double m_dChange = 0;
    double m_dChangeRatio = 0;
    double m_dAmplitude = 0;
    double m_dItem213 = 0;
    double m_dTurnover = 0;
    double m_dItem251 = 0;
    double m_dItem225 = 0;
    double m_dItem240 = 0;
    double m_dItem241 = 0;
    double m_dItem253 = 0;
    uint32_t m_nUpCount = 0;
    uint32_t m_nDnCount = 0;
};
