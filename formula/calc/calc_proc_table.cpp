#include "formula/calc/calc_proc_table.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

std::vector<TAF_CalcProcRow> AllRows() {
  std::vector<TAF_CalcProcRow> rows;
  for (auto family :
       {OperatorsCalcProcRows, QuoteFieldsCalcProcRows, DatesCalcProcRows, ReferencesCalcProcRows,
        WindowStatsCalcProcRows, MovingAveragesCalcProcRows, SignalsCalcProcRows, TextsCalcProcRows, SwingsCalcProcRows,
        IndexStatsCalcProcRows, DrawingCalcProcRows, SideOutputsCalcProcRows, RankingCalcProcRows, ChanCalcProcRows}) {
    const std::span<const TAF_CalcProcRow> part = family();
    rows.insert(rows.end(), part.begin(), part.end());
  }
  // Every routine of the operators and maths, the references, the window statistics and the
  // moving averages reads nothing but its arguments and the own bars (other families mark such
  // rows one by one).
  std::set<int32_t> alone;
  for (auto family : {OperatorsCalcProcRows, ReferencesCalcProcRows, WindowStatsCalcProcRows,
                      MovingAveragesCalcProcRows})
    for (const TAF_CalcProcRow& row : family()) alone.insert(row.id);
  for (TAF_CalcProcRow& row : rows) row.from_arguments_alone = row.from_arguments_alone || alone.count(row.id) > 0;
  return rows;
}

}  // namespace

// The families keep their rows in function-local statics, so this runs safely at load time.
const std::vector<TAF_CalcProcRow> TAF_Calculator::m_CalcProcTable = AllRows();

const TAF_CalcProcRow* TAF_Calculator::FindCalcProcRow(int32_t id) {
  // Ids are dense (1003 to 1298), so one slot per id from the smallest.
  static const auto slots = [] {
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (const TAF_CalcProcRow& row : m_CalcProcTable) {
      low = std::min(low, row.id);
      high = std::max(high, row.id);
    }
    std::pair<int32_t, std::vector<const TAF_CalcProcRow*>> table{low, {}};
    if (low <= high) table.second.assign(static_cast<size_t>(high - low) + 1, nullptr);
    for (const TAF_CalcProcRow& row : m_CalcProcTable)
      if (!table.second[static_cast<size_t>(row.id - low)]) table.second[static_cast<size_t>(row.id - low)] = &row;
    return table;
  }();
  const int64_t slot = static_cast<int64_t>(id) - slots.first;
  if (slot < 0 || slot >= static_cast<int64_t>(slots.second.size())) return nullptr;
  return slots.second[static_cast<size_t>(slot)];
}
