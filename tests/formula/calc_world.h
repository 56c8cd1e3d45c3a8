#pragma once
// The calculator over the data-manager client's quote module loaded from the loopback server's
// installation (markets 0x01 stock, 0x05 futures, 0x10 overseas), with history stored into it
// as the server would answer. One process per test: the client's objects are process-wide.

#include <vector>

#include "platform/codec/dm_rec_info.h"
#include "tests/dmc/client_world.h"
#include "tests/formula/calc_fixture.h"
#include "tools/quote-server/record_builder.h"

namespace taf_test {

class CalcWorld : public dmc_test::client_world {
 protected:
  // Bars (date, time, prices) stored as the symbol's history of `period`.
  static void GiveHistory(const symbol_info& symbol, const std::vector<Bar>& bars, uint16_t period = 101) {
    dm_rec_info fields;
    fields.append({102, 101, 104, 107, 108, 105, 211, 214});
    qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
      const int row = static_cast<int>(i);
      quote_server::put_date(rs, row, 102, qen::xdate(bars[i].date));
      quote_server::put_time(rs, row, 101, qen::xtime(bars[i].time));
      quote_server::put_bar(rs, row, {bars[i].open, bars[i].high, bars[i].low, bars[i].close, bars[i].volume,
                                      bars[i].amount});
    }
    ASSERT_LT(QuoApi::ImportHistory(symbol, rs, period), 100) << symbol.code;
  }

  // Day bars on the given dates: close = 10 + position, volume 1000 + 100 x position (shares).
  static std::vector<Bar> BarsOn(const std::vector<uint32_t>& dates, double first_close = 10) {
    std::vector<Bar> bars;
    for (size_t i = 0; i < dates.size(); ++i) {
      const double c = first_close + static_cast<double>(i);
      const double v = 1000 + 100 * static_cast<double>(i);
      bars.push_back({dates[i], 0, c - 0.5, c + 1, c - 1, c, v, v * c});
    }
    return bars;
  }

  // The symbol's bars of `period` as the data object reads them from the local store.
  static boost::shared_ptr<XTAData> Read(const symbol_info& symbol, uint16_t period, uint32_t from) {
    auto data = boost::make_shared<XTAData>();
    data->m_symbol = symbol;
    data->m_nType = period;
    data->ReadSymbolInfo();
    data->ReadHistoryDataByDate(qen::xdate(from), 0);
    return data;
  }

  const symbol_info own{stock, "000001"};
  const symbol_info other{stock, "000002"};
};

}  // namespace taf_test
