// IMPORT: another formula evaluated by a nested calculator, its visible lines copied into this
// calculation's registers.
#include "formula/calc/calculator.h"

bool TAF_Calculator::ExecImport(const TAF_ImportInfo& import) { return false; }
