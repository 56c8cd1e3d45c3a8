/*
 * Supplies a running formula with data beyond its own bars: bars of other symbols or periods, and
 * analysis histories. Each request is keyed by symbol and period, looked up in a cache held by the
 * context, and loaded on a miss over a date range taken from the own bars. The index and industry
 * lookups only choose a symbol and pass it to the general getters. Returned pointers are borrowed
 * from the caches.
 */
#include "formula/calc/context.h"

#include "data/xlago_tadata.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "data/xtayun_history.h"
#include "data/xtayun_history_simulated.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

TAF_Context::TAF_Context() = default;
TAF_Context::TAF_Context(const TAF_Context&) = default;
TAF_Context& TAF_Context::operator=(const TAF_Context&) = default;
TAF_Context::~TAF_Context() = default;

void TAF_Context::Clear() {
  m_pSymbolData.reset();
  m_pSymbolMemory.reset();
  m_vOtherData.clear();
}

void TAF_Context::ClearOtherData() { m_vOtherData.clear(); }

// Both loaders read the first bar's time, so they need a non-empty series with a time buffer.
bool TAF_Context::OwnBarsUsable() const {
  return m_pSymbolData && m_pSymbolData->GetSize() > 0 && m_pSymbolData->GetDateTimeBuffer();
}

XTAData* TAF_Context::GetOtherSymbolData(const symbol_info& symbol, unsigned short period) {
  if (!OwnBarsUsable()) return nullptr;
  for (const auto& cached : m_vOtherData)
    if (cached->m_symbol == symbol && cached->m_nType == period) return cached.get();

  const XTAData& own = *m_pSymbolData;
  boost::shared_ptr<XTAData> data(own.XDataType() == 1 ? new XLAgoTAData() : new XTAData());
  data->m_symbol = symbol;
  data->m_nType = period;
  data->m_divMode = own.m_divMode;
  data->m_bHistoryOnly = own.m_bHistoryOnly;
  data->Initialize();
  data->ReadSymbolInfo();
  // Foreign bars start at the own first bar's date. The read's result is not checked, so even a
  // series left empty is cached and returned non-null.
  data->ReadHistoryDataByDate(own.GetDateTimeBuffer()[0].get_date(), 1);
  if (!data->m_bHistoryOnly) data->ReadMemoryData(1, true);
  m_vOtherData.push_back(data);
  return data.get();
}

XTAData* TAF_Context::GetIndexData(unsigned short period) {
  if (!m_pSymbolData) return nullptr;
  // Period 0 stands for the own period.
  if (period == 0) period = m_pSymbolData->m_nType;
  return GetOtherSymbolData(QuoApi::GetSymbolMainIndex(m_pSymbolData->m_symbol), period);
}

XTAYunHistory* TAF_Context::GetSymbolTAYunHistory(const symbol_info& symbol, unsigned short period) {
  if (!OwnBarsUsable()) return nullptr;
  for (const auto& cached : m_vHistoryCache)
    if (cached->m_symbol == symbol && cached->m_nType == period) return cached.get();

  const XTAData& own = *m_pSymbolData;
  const qen::xdatetime* times = own.GetDateTimeBuffer();
  boost::shared_ptr<XTAYunHistory> history(m_bSimulated ? new XTAYunHistorySimulated() : new XTAYunHistory());
  history->m_symbol = symbol;
  history->m_nType = period;
  history->ReadTAHistoryDataByDate(times[0].get_date(), m_nLocalOnly ? 0 : 1);
  // Needs both ends of the own bars; with a single bar they are the same time.
  history->MakeTAHistoryData(times[0], times[own.GetSize() - 1]);
  m_vHistoryCache.push_back(history);
  return history.get();
}

XTAYunHistory* TAF_Context::GetIndexTAYunHistory() {
  // Tested here because the symbol is read before GetSymbolTAYunHistory makes its own check.
  if (!m_pSymbolData) return nullptr;
  const symbol_info& own = m_pSymbolData->m_symbol;
  const symbol_info index = QuoApi::SymbolIsIndex(own) ? own : QuoApi::GetSymbolMainIndex(own);
  return GetSymbolTAYunHistory(index, m_pSymbolData->m_nType);
}

XTAYunHistory* TAF_Context::GetHyTAYunHistory() {
  if (!m_pSymbolData) return nullptr;
  const symbol_info industry = BlockApi::GetSymbolQenHyIndex(m_pSymbolData->m_symbol);
  // Market 0 with an empty code counts as no industry index.
  if (industry.market == 0 && industry.code.empty()) return nullptr;
  return GetSymbolTAYunHistory(industry, m_pSymbolData->m_nType);
}
