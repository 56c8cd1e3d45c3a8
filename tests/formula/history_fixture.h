// Analysis histories made in code and put into a context's cache, as if read for the bars.
#pragma once

#include <boost/make_shared.hpp>
#include <map>
#include <vector>

#include "data/xtayun_history.h"
#include "dmc/QuoApi.h"
#include "formula/calc/context.h"
#include "platform/codec/dm_rec_info.h"

namespace taf_test {

using ItemColumns = std::map<uint16_t, std::vector<double>>;

// Records dated `dates` (time 0) holding the given analysis items.
inline boost::shared_ptr<XTAYunHistory> MakeHistory(const symbol_info& symbol, uint16_t period,
                                                    const std::vector<uint32_t>& dates, const ItemColumns& items) {
  auto history = boost::make_shared<XTAYunHistory>();
  history->m_symbol = symbol;
  history->m_nType = period;
  dm_rec_info fields;
  for (const auto& [item, values] : items) fields.append(item);
  const auto n = static_cast<uint32_t>(dates.size());
  qen::rs::recordset rs(fields.fieldinfo_count(), fields.get_fieldinfo(), n);
  rs.set_reccount(n);
  for (uint32_t r = 0; r < n; ++r) {
    rs.set_record_blank(static_cast<int>(r));
    for (const auto& [item, values] : items)
      rs.get_field(static_cast<int>(r), rs.get_fieldinfo_pos(item)).set(static_cast<unsigned short>(values[r]));
    history->m_vDatetime.emplace_back(qen::xdate(dates[r]), qen::xtime(0u));
  }
  history->m_rsHistory = rs;
  return history;
}

// The symbol whose history stands for the own symbol's index.
inline symbol_info IndexOf(const symbol_info& own) {
  return QuoApi::SymbolIsIndex(own) ? own : QuoApi::GetSymbolMainIndex(own);
}

inline void CacheHistory(TAF_Context& context, boost::shared_ptr<XTAYunHistory> history) {
  context.m_vHistoryCache.push_back(std::move(history));
}

}  // namespace taf_test
