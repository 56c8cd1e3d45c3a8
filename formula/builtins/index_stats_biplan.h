// The per-user mark file "BiPlan.bin": 43-byte records {market byte, code (13 bytes),
// first date at 14, second date at 26 (32-bit little-endian, yyyymmdd), mark at 34}. The
// records of one symbol are contiguous.
#pragma once

#include <cstdint>
#include <string>

#include "base/symbol_info.h"
#include "base/xdate.h"

namespace taf {

inline constexpr uint64_t kBiPlanRecordSize = 43;

// Per bar: 0, -1 on a record's first date, its mark on its second date, later records
// overriding earlier ones. A file that cannot be opened, is empty or is not a whole number
// of records leaves `out` unchanged.
void ReadBiPlanMarks(const std::string& path, const symbol_info& symbol, const qen::xdatetime* times,
                     unsigned count, double* out);

}  // namespace taf
