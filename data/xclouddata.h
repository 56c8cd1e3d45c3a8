// Cloud values and cloud index counts into the fields of records: each field whose item number
// is a registered cloud value or index count takes the symbol's latest value from the cloud
// facade. An index count travels in one unsigned 32-bit value: the total in the high 16 bits,
// the hit count in the low 16 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "base/symbol_info.h"

namespace qen::rs {
class record;
class recordset;
}  // namespace qen::rs

class XCloudData {
public:
    XCloudData() {}
    ~XCloudData() {}
    XCloudData& operator=(const XCloudData&) { return *this; }

    // Fields of other kinds, and fields whose cloud value is not held, are left alone. False at
    // a field without a description (the fields before it are filled).
    static bool FillLatestValueRecord(const symbol_info& symbol, qen::rs::record& record);
    // Record i takes the values of symbol i, for as many as both have.
    static bool FillLatestValueRecordset(const std::vector<symbol_info>& symbols, qen::rs::recordset& records);

    static unsigned short GetIndexCountNum(unsigned int packed) { return static_cast<unsigned short>(packed & 0xFFFF); }
    static unsigned short GetIndexCountTotal(unsigned int packed) { return static_cast<unsigned short>(packed >> 16); }
    // Hits in percent of the total; 0 when the total is 0.
    static double GetIndexCountPre(unsigned int packed);
};
