#include "formula/calc/calc_proc_table.h"

namespace {

std::vector<TAF_CalcProcRow> AllRows() {
  std::vector<TAF_CalcProcRow> rows;
  for (auto family : {OperatorsCalcProcRows, QuoteFieldsCalcProcRows, DatesCalcProcRows, ReferencesCalcProcRows,
                      WindowStatsCalcProcRows, MovingAveragesCalcProcRows, SignalsCalcProcRows, TextsCalcProcRows,
                      SwingsCalcProcRows, IndexStatsCalcProcRows, DrawingCalcProcRows, SideOutputsCalcProcRows,
                      RankingCalcProcRows, ChanCalcProcRows}) {
    const std::span<const TAF_CalcProcRow> part = family();
    rows.insert(rows.end(), part.begin(), part.end());
  }
  return rows;
}

}  // namespace

// The families keep their rows in function-local statics, so this runs safely at load time.
const std::vector<TAF_CalcProcRow> TAF_Calculator::m_CalcProcTable = AllRows();
