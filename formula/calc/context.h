#pragma once
// What one calculation runs on: the symbol's bars and live record, set by the caller, and the
// caches of the other data a formula reaches while it runs (other symbols' and periods' bars,
// analysis histories). The calculator empties the bar cache at the start of every calculation;
// analysis histories stay cached for the context's life.

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/symbol_info.h"

class XTAData;
class XTAMemory;
class XTAYunHistory;

class TAF_Context {
 public:
  TAF_Context();
  TAF_Context(const TAF_Context&);
  TAF_Context& operator=(const TAF_Context&);
  ~TAF_Context();

  // Releases the symbol data and memory and empties the bar cache (histories stay).
  void Clear();
  void ClearOtherData();

  XTAData* GetSymbolData() const { return m_pSymbolData.get(); }
  XTAMemory* GetSymbolMemory() const { return m_pSymbolMemory.get(); }

  // Bars of another symbol or period from the own first bar's date on, read once per
  // calculation; null when the own data has no bars. The object may hold no bars.
  XTAData* GetOtherSymbolData(const symbol_info& symbol, unsigned short period);
  // The own symbol's main index; period 0 is the own period.
  XTAData* GetIndexData(unsigned short period);
  // The analysis history of a symbol and period over the own bar range, cached; null when the
  // own data has no bars.
  XTAYunHistory* GetSymbolTAYunHistory(const symbol_info& symbol, unsigned short period);
  // Of the own symbol when it is an index, else of its main index, in the own period.
  XTAYunHistory* GetIndexTAYunHistory();
  // Of the own symbol's house industry index in the own period; null when it has none.
  XTAYunHistory* GetHyTAYunHistory();

  int m_nLocalOnly = 0;  // 1: histories are read from local data only
  std::string m_strName;
  boost::shared_ptr<XTAData> m_pSymbolData;
  boost::shared_ptr<XTAMemory> m_pSymbolMemory;
  bool m_bSimulated = false;  // replay mode
  std::vector<boost::shared_ptr<XTAData>> m_vOtherData;
  std::vector<boost::shared_ptr<XTAYunHistory>> m_vHistoryCache;

 private:
  bool OwnBarsUsable() const;
};
