// Symbol and quote fields: the symbol's facts, the period, the bar columns and the live snapshot.
#include <algorithm>
#include <cstdint>

#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calc_proc_table.h"
#include "formula/calc/context.h"

// Fills output registers with facts about a symbol, its bar columns and its live snapshot, mostly
// one value for the whole block or a copy of a column. The first bar of the first argument may
// pick another symbol from the result's cross list; a missing or negative index comes back as -1
// and means the calculator's own symbol. Texts and ids resolve that index through CrossSymbolOf,
// while the price columns go through QuoteColumn, which aligns the other symbol's bars to the own
// ones. Several routines return true without writing when their data is absent, so the register
// then keeps its earlier contents. The table at the end ties each id to its routine and states
// what callers may assume of it.
int TAF_Calculator::CrossIndexOf(double* const in[5]) {
  if (!in[0]) return -1;
  const int32_t index = ClampToInt32(in[0][0]);
  return index < 0 ? -1 : index;
}

// Starts from the own symbol, and an index past the end of the list keeps it: with two cross
// symbols, index 2 still gives the own symbol and true. False comes only from ParseSuffix, and
// callers then do not use `symbol`.
bool TAF_Calculator::CrossSymbolOf(double* const in[5], symbol_info& symbol) {
  symbol = m_pSymbolData->m_symbol;
  const int index = CrossIndexOf(in);
  if (index < 0 || static_cast<size_t>(index) >= m_pResult->cross_symbols.size()) return true;
  unsigned short period = m_pSymbolData->m_nType;  // not used here
  return ParseSuffix(m_pResult->cross_symbols[static_cast<size_t>(index)], symbol, period);
}

// AddString runs once per call, before the fill, so all bars carry the same number for one table
// entry.
void TAF_Calculator::WriteNewString(unsigned count, double* out, std::string text) {
  std::fill_n(out, count, AddString(std::move(text)));
}

// A text of a refused suffix reads as the empty text rather than as another string of the table.
bool TAF_Calculator::CalcProc_Name(unsigned count, double* out, double* const in[5]) {
  symbol_info symbol;
  WriteNewString(count, out, CrossSymbolOf(in, symbol) ? QuoApi::GetSymbolName(symbol) : std::string());
  return true;
}

bool TAF_Calculator::CalcProc_Code(unsigned count, double* out, double* const in[5]) {
  symbol_info symbol;
  WriteNewString(count, out, CrossSymbolOf(in, symbol) ? symbol.code : std::string());
  return true;
}

bool TAF_Calculator::CalcProc_Secid(unsigned count, double* out, double* const in[5]) {
  symbol_info symbol;
  // A refused suffix leaves the register untouched yet still returns true, where CalcProc_Name and
  // CalcProc_Code write the empty text.
  if (CrossSymbolOf(in, symbol)) std::fill_n(out, count, QuoApi::GetSymbolSecid(symbol));
  return true;
}

bool TAF_Calculator::CalcProc_Digit(unsigned count, double* out, double* const in[5]) {
  // The argument is not read: the digits are those of the own symbol even where a cross index is
  // given.
  std::fill_n(out, count, static_cast<double>(m_pSymbolData->m_nPriceDigit));
  return true;
}

// The position of the period code in the list the formulas know; 5 (days) for any other code.
bool TAF_Calculator::CalcProc_Period(unsigned count, double* out, double* const in[5]) {
  // The position itself is the result, so the order must stay: code 5 gives 4, 101 gives 5 and
  // 1000 gives 8. An entry put in the middle would shift the numbers after it.
  static constexpr uint16_t kPeriods[] = {1, 2, 3, 4, 5, 101, 102, 103, 1000, 2000, 104, 105};
  const auto found = std::find(std::begin(kPeriods), std::end(kPeriods), m_pSymbolData->m_nType);
  std::fill_n(out, count, found == std::end(kPeriods) ? 5.0 : static_cast<double>(found - std::begin(kPeriods)));
  return true;
}

// Field numbers are the ones QuoteColumn also hands to AlignSymbolData, so both must keep the same
// meaning. The pointer leads into the symbol data's own buffer: callers must neither free it nor
// write through it.
const double* TAF_Calculator::OwnColumn(unsigned field) const {
  const XTAData& data = *m_pSymbolData;
  switch (field) {
    case 3: return data.GetOpenBuffer();
    case 4: return data.GetHighBuffer();
    case 5: return data.GetLowBuffer();
    case 6: return data.GetCloseBuffer();
    case 7: return data.GetVolumeBuffer();
    case 8: return data.GetAmountBuffer();
    case 9: return data.GetOpenInterestBuffer();
    case 10: return data.GetSettlePriceBuffer();
    default: return nullptr;
  }
}

bool TAF_Calculator::QuoteColumn(unsigned count, double* out, double* const in[5], unsigned field) {
  const int index = CrossIndexOf(in);
  // Any index from 0 up goes to the cross data, and the outcome of the alignment is the routine's
  // own. Unlike CrossSymbolOf, there is no fall back to the own symbol here for an index past the
  // list.
  if (index >= 0) return AlignSymbolData(GetCrossSymbolData(index), field, count, out);
  const double* column = OwnColumn(field);
  if (!column) return false;
  // The copy stops at the shorter of the block and the own series, so it does not read beyond the
  // last bar.
  std::copy_n(column, std::min<size_t>(count, static_cast<size_t>(m_pSymbolData->GetSize())), out);
  return true;
}

// Offers the column in place, so that a caller can read it without the copy QuoteColumn makes. It
// gives null where the id is no price column, where another symbol is asked for, or where the own
// series has fewer bars than the calculation, since a reader would then run past its end.
const double* TAF_Calculator::OwnQuoteColumn(int32_t id, double* const in[5]) const {
  constexpr int32_t kOpen = 1038, kAmount = 1043;  // open, high, low, close, volume, amount: fields 3 to 8
  if (id < kOpen || id > kAmount || CrossIndexOf(in) >= 0 || m_pSymbolData->GetSize() < m_nBarCount) return nullptr;
  // Ids and fields run in step: 1041 - 1038 + 3 is 6, the close. The rows for 1038 to 1043 must
  // keep this order.
  return OwnColumn(static_cast<unsigned>(id - kOpen + 3));
}

bool TAF_Calculator::CalcProc_Open(unsigned count, double* out, double* const in[5]) {
  return QuoteColumn(count, out, in, 3);
}
bool TAF_Calculator::CalcProc_High(unsigned count, double* out, double* const in[5]) {
  return QuoteColumn(count, out, in, 4);
}
bool TAF_Calculator::CalcProc_Low(unsigned count, double* out, double* const in[5]) {
  return QuoteColumn(count, out, in, 5);
}
bool TAF_Calculator::CalcProc_Close(unsigned count, double* out, double* const in[5]) {
  return QuoteColumn(count, out, in, 6);
}
bool TAF_Calculator::CalcProc_Vol(unsigned count, double* out, double* const in[5]) {
  return QuoteColumn(count, out, in, 7);
}
bool TAF_Calculator::CalcProc_Amount(unsigned count, double* out, double* const in[5]) {
  return QuoteColumn(count, out, in, 8);
}

// Open interest and settlement price have no suffix: always the own bars.
bool TAF_Calculator::CalcProc_Volinstk(unsigned count, double* out, double* const in[5]) {
  // An array of null registers makes CrossIndexOf return -1, so whatever stands in `in` cannot
  // select another symbol.
  double* const own[5] = {};
  return QuoteColumn(count, out, own, 9);
}
bool TAF_Calculator::CalcProc_Qhjsj(unsigned count, double* out, double* const in[5]) {
  double* const own[5] = {};
  return QuoteColumn(count, out, own, 10);
}

namespace {

// Widens the unsigned counts to doubles. Without a buffer it writes nothing, and its callers
// return true all the same.
void CopyCounts(unsigned count, double* out, const unsigned int* counts, int size) {
  if (!counts) return;
  std::copy_n(counts, std::min<size_t>(count, static_cast<size_t>(size)), out);
}

}  // namespace

bool TAF_Calculator::CalcProc_Advance(unsigned count, double* out, double* const in[5]) {
  CopyCounts(count, out, m_pSymbolData->GetUpCountBuffer(), m_pSymbolData->GetSize());
  return true;
}

bool TAF_Calculator::CalcProc_Decline(unsigned count, double* out, double* const in[5]) {
  CopyCounts(count, out, m_pSymbolData->GetDnCountBuffer(), m_pSymbolData->GetSize());
  return true;
}

bool TAF_Calculator::CalcProc_IsLastBar(unsigned count, double* out, double* const in[5]) {
  // Only the last bar is written; the others keep what the register held. `count` must be at least
  // 1, as 0 - 1 would wrap around in unsigned arithmetic.
  out[count - 1] = 1;
  return true;
}

namespace {

// The snapshot slot each DYNAINFO code selects.
struct DynaSlot {
  int code;
  // A plain function pointer, to which a lambda without captures converts, so the table can be
  // constexpr. It also lets the integer counts be read as doubles like the rest.
  double (*read)(const XTAMemory&);
};

// The codes have gaps, such as 15 and 16. A code without an entry is no error: CalcProc_DynaInfo
// finds no slot and writes nothing.
constexpr DynaSlot kDynaSlots[] = {
    {3, [](const XTAMemory& m) { return m.m_dPreClose; }},     // 106 (320 on futures markets)
    {4, [](const XTAMemory& m) { return m.m_dOpen; }},         // 104
    {5, [](const XTAMemory& m) { return m.m_dHigh; }},         // 107
    {6, [](const XTAMemory& m) { return m.m_dLow; }},          // 108
    {7, [](const XTAMemory& m) { return m.m_dPrice; }},        // 103
    {8, [](const XTAMemory& m) { return m.m_dVolume; }},       // 212
    {9, [](const XTAMemory& m) { return m.m_dItem213; }},      // 213
    {10, [](const XTAMemory& m) { return m.m_dAmount; }},      // 216
    {11, [](const XTAMemory& m) { return m.m_dItem225; }},     // 225
    {12, [](const XTAMemory& m) { return m.m_dChange; }},      // 201
    {13, [](const XTAMemory& m) { return m.m_dAmplitude; }},   // 196
    {14, [](const XTAMemory& m) { return m.m_dChangeRatio; }}, // 202
    {17, [](const XTAMemory& m) { return m.m_dItem251; }},     // 251
    {18, [](const XTAMemory& m) { return static_cast<double>(m.m_nUpCount); }},  // 230
    {19, [](const XTAMemory& m) { return static_cast<double>(m.m_nDnCount); }},  // 231
    {20, [](const XTAMemory& m) { return m.m_dItem111; }},     // 111
    {21, [](const XTAMemory& m) { return m.m_dItem112; }},     // 112
    {22, [](const XTAMemory& m) { return m.m_dItem240; }},     // 240
    {23, [](const XTAMemory& m) { return m.m_dItem241; }},     // 241
    {37, [](const XTAMemory& m) { return m.m_dTurnover; }},    // 203
    {39, [](const XTAMemory& m) { return m.m_dItem253; }},     // 253
    {58, [](const XTAMemory& m) { return m.m_dItem131; }},     // 131
    {59, [](const XTAMemory& m) { return m.m_dItem132; }},     // 132
};

}  // namespace

bool TAF_Calculator::CalcProc_DynaInfo(unsigned count, double* out, double* const in[5]) {
  const XTAMemory* memory = m_pContext->GetSymbolMemory();
  if (!memory || !in[0]) return true;
  // The code is taken from the first bar and cut to an integer, so 7.9 selects slot 7. That slot's
  // single snapshot value then fills all bars, past ones included.
  const int32_t code = ClampToInt32(in[0][0]);
  for (const DynaSlot& slot : kDynaSlots) {
    if (slot.code == code) {
      std::fill_n(out, count, slot.read(*memory));
      break;
    }
  }
  return true;
}

bool TAF_Calculator::CalcProc_QenHyName(unsigned count, double* out, double* const in[5]) {
  // What BlockApi returns for the own symbol is itself passed as a symbol to the name lookup. The
  // argument is not read.
  WriteNewString(count, out, QuoApi::GetSymbolName(BlockApi::GetSymbolQenHyIndex(m_pSymbolData->m_symbol)));
  return true;
}

// The back-test review's series: K = 0 its returns, K = 1 its flags; only when it covers the bars.
bool TAF_Calculator::CalcProc_Inner(unsigned count, double* out, double* const in[5]) {
  if (!in[0]) return true;
  const int32_t kind = ClampToInt32(in[0][0]);
  const XTAData& data = *m_pSymbolData;
  // A series shorter than the block is left out whole rather than copied in part; a longer one
  // gives its first `count` entries. Any kind other than 0 and 1 writes nothing.
  if (kind == 0 && data.m_vAuxDouble.size() >= count) std::copy_n(data.m_vAuxDouble.begin(), count, out);
  if (kind == 1 && data.m_vAuxInt.size() >= count) std::copy_n(data.m_vAuxInt.begin(), count, out);
  return true;
}

// A row without flags promises nothing, which suits routines such as CalcProc_IsLastBar and
// CalcProc_DynaInfo that may leave bars unwritten. Add kFillsEveryBar only to a routine that
// writes each bar.
std::span<const TAF_CalcProcRow> QuoteFieldsCalcProcRows() {
  // Static, because the returned span points into this array and must stay valid after the call.
  static constexpr TAF_CalcProcRow rows[] = {
      {1033, &TAF_Calculator::CalcProc_Period},
      {1034, &TAF_Calculator::CalcProc_Name},
      {1035, &TAF_Calculator::CalcProc_Code},
      {1036, &TAF_Calculator::CalcProc_Secid},
      {1037, &TAF_Calculator::CalcProc_Digit},
      {1038, &TAF_Calculator::CalcProc_Open, kFillsEveryBar, kFromArgumentsAlone},
      {1039, &TAF_Calculator::CalcProc_High, kFillsEveryBar, kFromArgumentsAlone},
      {1040, &TAF_Calculator::CalcProc_Low, kFillsEveryBar, kFromArgumentsAlone},
      {1041, &TAF_Calculator::CalcProc_Close, kFillsEveryBar, kFromArgumentsAlone},
      {1042, &TAF_Calculator::CalcProc_Vol, kFillsEveryBar, kFromArgumentsAlone},
      {1043, &TAF_Calculator::CalcProc_Amount, kFillsEveryBar, kFromArgumentsAlone},
      {1044, &TAF_Calculator::CalcProc_Advance},
      {1045, &TAF_Calculator::CalcProc_Decline},
      {1046, &TAF_Calculator::CalcProc_IsLastBar},
      {1047, &TAF_Calculator::CalcProc_Captital},
      {1048, &TAF_Calculator::CalcProc_HSL},
      {1049, &TAF_Calculator::CalcProc_DynaInfo},
      {1050, &TAF_Calculator::CalcProc_Winner},
      {1051, &TAF_Calculator::CalcProc_Cost},
      {1052, &TAF_Calculator::CalcProc_QenHyName},
      {1053, &TAF_Calculator::CalcProc_Volinstk, kFillsEveryBar},
      {1054, &TAF_Calculator::CalcProc_Qhjsj, kFillsEveryBar},
      {1297, &TAF_Calculator::CalcProc_Test},
      {1298, &TAF_Calculator::CalcProc_Inner},
  };
  return rows;
}
