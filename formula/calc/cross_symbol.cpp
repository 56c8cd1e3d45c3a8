// Other symbols' and periods' data: suffixes, the reference rule and the alignment of foreign
// bars onto the own bars.
#include "formula/calc/calculator.h"

bool TAF_Calculator::ParseSuffix(const std::string& suffix, symbol_info& symbol, unsigned short& period) {
  return false;
}
bool TAF_Calculator::EnableReference(unsigned short own_period, unsigned short referenced_period) { return false; }
XTAData* TAF_Calculator::GetCrossSymbolData(int index) { return nullptr; }
XTAData* TAF_Calculator::GetCrossIndexSymbolData(int index) { return nullptr; }
XTAYunHistory* TAF_Calculator::GetCrossIndexTAYunHistoryData(int index) { return nullptr; }
bool TAF_Calculator::AlignSymbolData(XTAData* data, unsigned field, unsigned count, double* out) { return false; }
bool TAF_Calculator::AlignValue(unsigned short period, const qen::xdatetime* times, const double* values,
                                unsigned n, double* out) {
  return false;
}
bool TAF_Calculator::AlignSymbolTAYunHistoryData(XTAYunHistory* history, unsigned field, unsigned count,
                                                 double* out) {
  return false;
}
