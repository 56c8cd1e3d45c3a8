// Families whose routines are not written yet have no rows. Each family's owner removes its
// line here when it adds its own rows beside its routines.
#include "formula/calc/calc_proc_table.h"

std::span<const TAF_CalcProcRow> ReferencesCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> WindowStatsCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> MovingAveragesCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> SignalsCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> TextsCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> SwingsCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> IndexStatsCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> DrawingCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> SideOutputsCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> RankingCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> ChanCalcProcRows() { return {}; }
