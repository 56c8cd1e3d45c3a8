// Chan keywords run as formulas: one calculator evaluating sources over bars made in code,
// as a chart does over the symbols a user pages through.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/formula/calc_fixture.h"
#include "tests/formula/chan_bars.h"

namespace taf_test {

// Day bars with the series' highs and lows; open and close at the middle of each bar.
inline boost::shared_ptr<XTAData> ChanData(const ChanSeries& series, symbol_info symbol = {1, "000001"}) {
  std::vector<Bar> bars = DayBars(static_cast<int>(series.size()));
  for (size_t i = 0; i < series.size(); ++i) {
    bars[i].high = series.high[i];
    bars[i].low = series.low[i];
    bars[i].open = bars[i].close = (series.high[i] + series.low[i]) / 2;
  }
  return MakeData(bars, 101, symbol);
}

// Bars given as (high, low) pairs.
inline ChanSeries HighLow(const std::vector<std::pair<double, double>>& bars) {
  ChanSeries s;
  for (auto [h, l] : bars) {
    s.high.push_back(h);
    s.low.push_back(l);
  }
  return s;
}

class ChanFormula {
 public:
  using Row = std::vector<double>;

  void Use(boost::shared_ptr<XTAData> data) { m_context.m_pSymbolData = std::move(data); }

  // Every output line of one evaluation of `source` on the calculator kept across calls.
  std::vector<Row> Lines(const std::string& source) {
    Compiled c = Compile(source);
    EXPECT_TRUE(c.ok) << source << ": " << c.error.message;
    TAF_StudyData out;
    EXPECT_TRUE(m_calc.CalcStudyFormula(&m_context, {}, &c.result, &out)) << source;
    std::vector<Row> lines;
    for (int k = 0;; ++k) {
      const double* values = out.Line(k);
      if (!values) break;
      lines.emplace_back(values, values + out.m_nBarCount);
    }
    return lines;
  }
  Row Line(const std::string& source, int line = 0) {
    const std::vector<Row> lines = Lines(source);
    return line < static_cast<int>(lines.size()) ? lines[line] : Row{};
  }

  TAF_Context& Context() { return m_context; }

 private:
  TAF_Calculator m_calc;
  TAF_Context m_context;
};

}  // namespace taf_test
