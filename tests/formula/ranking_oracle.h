#pragma once
// The ranking signals worked out from analysis records, with the textbook average and cross,
// for checking the built-ins over histories the client holds.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "data/xtayun_history.h"
#include "tests/formula/indicator_reference.h"

namespace taf_test {

using BreadthItems = std::map<uint16_t, double>;
using BreadthByDate = std::map<uint32_t, BreadthItems>;

// The signal of a ratio against its L-bar average: 1 where the ratio crosses above it, -1
// where the average lies above the ratio (the average's warm-up bars included).
inline std::vector<double> RankingSignal(const std::vector<double>& ratio, int length) {
  const std::vector<double> average = ta_ref::Ma(ratio, length);
  std::vector<double> out(ratio.size(), 0);
  for (size_t i = 0; i < ratio.size(); ++i) {
    if (i > 0 && ratio[i] > average[i] && ratio[i - 1] <= average[i - 1]) out[i] = 1;
    if (average[i] > ratio[i]) out[i] = -1;
  }
  return out;
}

// Members up (the rising parts b + c) and all members (a + b + c + d) of a record.
inline double Bull(const BreadthItems& v) { return v.at(7003) + v.at(7004); }
inline double Total(const BreadthItems& v) { return v.at(7002) + v.at(7003) + v.at(7004) + v.at(7005); }

// Items 7000 to 7024 of the records the client holds for a symbol from `from` on, read as a
// calculation reads them (locally), by date.
inline BreadthByDate HeldBreadth(const symbol_info& symbol, uint16_t period, uint32_t from) {
  XTAYunHistory history;
  history.m_symbol = symbol;
  history.m_nType = period;
  history.ReadTAHistoryDataByDate(qen::xdate(from), 0);
  BreadthByDate by_date;
  for (uint16_t item = 7000; item <= 7024; ++item) {
    qen::block<double> column;
    if (!history.GetItemDataBuffer(column, item, 0, history.GetSize())) continue;
    for (size_t r = 0; r < column.size(); ++r) by_date[history.m_vDatetime[r].get_date().get_date()][item] = column[r];
  }
  return by_date;
}

// Per bar date: f of the held record of that date (0 and a failure where none is).
template <class F>
std::vector<double> PerDate(const BreadthByDate& held, const std::vector<uint32_t>& dates, F f) {
  std::vector<double> out;
  for (uint32_t date : dates) {
    const auto at = held.find(date);
    EXPECT_NE(at, held.end()) << "no record on " << date;
    out.push_back(at == held.end() ? 0 : f(at->second));
  }
  return out;
}

// The type 31/32 ratio of four indices: their members up over all their members, per date.
inline std::vector<double> JointRatio(const std::vector<BreadthByDate>& indices, const std::vector<uint32_t>& dates) {
  std::vector<double> bull(dates.size(), 0), total(dates.size(), 0), ratio(dates.size(), 0);
  for (const BreadthByDate& held : indices) {
    const std::vector<double> b = PerDate(held, dates, Bull), t = PerDate(held, dates, Total);
    for (size_t i = 0; i < dates.size(); ++i) {
      bull[i] += b[i];
      total[i] += t[i];
    }
  }
  for (size_t i = 0; i < dates.size(); ++i) ratio[i] = total[i] > 0 ? bull[i] * 100 / total[i] : 0;
  return ratio;
}

}  // namespace taf_test
