// Other symbols' and periods' data named by a suffix: reading the suffix, the rule which
// periods a formula may reference, and finding the foreign data through the context.
#include "data/xtadata.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/compiler/cross_suffix.h"
#include "formula/compiler/period_codes.h"

bool TAF_Calculator::ParseSuffix(const std::string& suffix, symbol_info& symbol, unsigned short& period) {
  taf::CrossSuffix parsed;
  if (!taf::ParseCrossSuffix(suffix, parsed)) return false;
  symbol_info target = symbol;
  switch (parsed.symbol) {
    case taf::SuffixSymbol::kOwn: break;
    case taf::SuffixSymbol::kShanghai: target = {2, parsed.code}; break;
    case taf::SuffixSymbol::kShenzhen: target = {1, parsed.code}; break;
    case taf::SuffixSymbol::kMainIndex: target = QuoApi::GetSymbolMainIndex(symbol); break;
    case taf::SuffixSymbol::kHouseIndustryIndex: target = BlockApi::GetSymbolQenHyIndex(symbol); break;
    case taf::SuffixSymbol::kSwIndustryIndex1: target = BlockApi::GetSymbolSWHyIndex1th(symbol); break;
    case taf::SuffixSymbol::kSwIndustryIndex2: target = BlockApi::GetSymbolSWHyIndex2th(symbol); break;
  }
  // A symbol without such an index has nothing to read.
  if (target.market == 0 && target.code.empty()) return false;
  symbol = target;
  if (parsed.period) period = parsed.period;
  return true;
}

bool TAF_Calculator::EnableReference(unsigned short own, unsigned short ref) {
  using taf::PeriodKind;
  const PeriodKind own_kind = taf::ClassifyPeriod(own);
  const PeriodKind ref_kind = taf::ClassifyPeriod(ref);
  // Nothing aligns bars of a period outside the classification.
  if (own_kind == PeriodKind::kUnknown || ref_kind == PeriodKind::kUnknown) return false;
  const bool ref_intraday = ref_kind == PeriodKind::kIntraday;

  if (own >= 1 && own <= 6) return !ref_intraday && ref >= own;
  if (own >= 101 && own <= 106) {
    if (ref_kind != PeriodKind::kDay) return false;  // minute and intraday bars are finer than a day
    if (own == 105 && ref == 106) return false;       // a half-year is shorter than a year
    return ref >= own;
  }
  if (own_kind == PeriodKind::kIntraday) return ref_intraday && ref >= own;
  if (own_kind == PeriodKind::kDay) {  // custom periods of N days
    const int days = taf::CustomPeriodDays(own);
    switch (ref) {
      case 101: return days <= 1;
      case 102: return days <= 5;
      case 103: return days <= 22;
      case 104: return days <= 66;
      case 105: return days <= 264;
      case 106: return days <= 132;
      default: return false;
    }
  }
  // Custom periods of N minutes.
  if (ref >= 101 && ref <= 106) return true;
  const int minutes = taf::PeriodMinutes(own);
  if (ref >= 1 && ref <= 6) return minutes <= taf::PeriodMinutes(ref);
  return false;
}

namespace {

// The symbol and period cross-symbol entry `index` names, starting from `symbol` and the own
// period; false when the index is outside the list or the suffix cannot be read.
bool ResolveCrossEntry(const TAF_CompileResult* result, int index, const XTAData& own, symbol_info& symbol,
                       unsigned short& period) {
  if (!result || index < 0 || static_cast<size_t>(index) >= result->cross_symbols.size()) return false;
  period = own.m_nType;
  return TAF_Calculator::ParseSuffix(result->cross_symbols[static_cast<size_t>(index)], symbol, period);
}

XTAData* ReferencedData(TAF_Context* context, const TAF_CompileResult* result, const XTAData* own,
                        symbol_info symbol, int index) {
  unsigned short period = 0;
  if (!context || !own || !ResolveCrossEntry(result, index, *own, symbol, period)) return nullptr;
  if (!TAF_Calculator::EnableReference(own->m_nType, period)) return nullptr;
  return context->GetOtherSymbolData(symbol, period);
}

symbol_info IndexOf(const symbol_info& symbol) {
  return QuoApi::SymbolIsIndex(symbol) ? symbol : QuoApi::GetSymbolMainIndex(symbol);
}

}  // namespace

XTAData* TAF_Calculator::GetCrossSymbolData(int index) {
  if (!m_pSymbolData) return nullptr;
  return ReferencedData(m_pContext, m_pResult, m_pSymbolData, m_pSymbolData->m_symbol, index);
}

XTAData* TAF_Calculator::GetCrossIndexSymbolData(int index) {
  if (!m_pSymbolData) return nullptr;
  return ReferencedData(m_pContext, m_pResult, m_pSymbolData, IndexOf(m_pSymbolData->m_symbol), index);
}

XTAYunHistory* TAF_Calculator::GetCrossIndexTAYunHistoryData(int index) {
  if (!m_pSymbolData || !m_pContext) return nullptr;
  symbol_info symbol = IndexOf(m_pSymbolData->m_symbol);
  unsigned short period = 0;
  if (!ResolveCrossEntry(m_pResult, index, *m_pSymbolData, symbol, period)) return nullptr;
  return m_pContext->GetSymbolTAYunHistory(symbol, period);
}
