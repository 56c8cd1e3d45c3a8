// Families whose routines are not written yet have no rows. Each family's owner removes its
// line here when it adds its own rows beside its routines.
#include "formula/calc/calc_proc_table.h"

std::span<const TAF_CalcProcRow> ReferencesCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> WindowStatsCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> MovingAveragesCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> SignalsCalcProcRows() { return {}; }
std::span<const TAF_CalcProcRow> TextsCalcProcRows() { return {}; }
