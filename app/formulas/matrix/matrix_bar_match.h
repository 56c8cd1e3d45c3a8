// Which calculation result belongs to which date column of a matrix: day-based periods match by
// the period's date group, minute periods by date and minute (or by the period's slot of the
// trading sessions), other periods never.
#pragma once

#include "app/formulas/calc/calc_request.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

#include <cstdint>
#include <vector>

namespace matrix_match {

// Day, week, month, quarter, year, half-year and the custom day periods.
bool IsDayPeriod(uint16_t period);
// 1 to 6 and the custom minute periods.
bool IsMinutePeriod(uint16_t period);

// Whether a result time belongs to the column time in the period, for the symbol's sessions.
bool IsSameBar(uint16_t period, const symbol_info& symbol, const qen::xdatetime& column, const qen::xdatetime& result);

// For each column the index of its result, -1 for none. The walk through the results never goes
// back, so a column without a bar of its own never takes a later column's result.
std::vector<int> MatchColumns(uint16_t period, const symbol_info& symbol, const std::vector<qen::xdatetime>& columns,
                              const std::vector<TAF_MatrixResult>& results);

}  // namespace matrix_match
