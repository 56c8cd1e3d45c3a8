// Date and time functions.
#include "formula/calc/calc_proc_table.h"

std::span<const TAF_CalcProcRow> DatesCalcProcRows() { return {}; }
