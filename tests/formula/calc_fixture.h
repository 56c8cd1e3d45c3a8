#pragma once
// Bars filled in code and one-call calculation of a source over them.

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "data/xtadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "tests/formula/compile_util.h"

namespace taf_test {

struct Bar {
  uint32_t date = 0;
  uint32_t time = 0;
  double open = 0, high = 0, low = 0, close = 0, volume = 0, amount = 0;
};

// A data object of `period` holding the bars as given.
inline boost::shared_ptr<XTAData> MakeData(const std::vector<Bar>& bars, uint16_t period = 101,
                                           symbol_info symbol = {1, "000001"}) {
  auto data = boost::make_shared<XTAData>();
  data->m_symbol = symbol;
  data->m_nType = period;
  data->Resize(static_cast<int>(bars.size()));
  for (size_t i = 0; i < bars.size(); ++i) {
    data->m_vDatetime[i] = qen::xdatetime(bars[i].date, bars[i].time);
    data->m_bufOpen[i] = bars[i].open;
    data->m_bufHigh[i] = bars[i].high;
    data->m_bufLow[i] = bars[i].low;
    data->m_bufClose[i] = bars[i].close;
    data->m_bufVolume[i] = bars[i].volume;
    data->m_bufAmount[i] = bars[i].amount;
  }
  return data;
}

// `count` day bars from 2024-01-02 on (calendar days), prices rising by one a day.
inline std::vector<Bar> DayBars(int count, double first_close = 10) {
  std::vector<Bar> bars;
  int32_t day = 0;
  qen::xdate::Jul_fromDate(day, qen::xdate(20240102));
  for (int i = 0; i < count; ++i) {
    const double c = first_close + i;
    qen::xdate date;
    qen::xdate::Jul_toDate(day + i, date);
    bars.push_back({date.get_date(), 0, c - 0.5, c + 1, c - 1, c, 1000.0 + i, (1000.0 + i) * c});
  }
  return bars;
}

struct CalcRun {
  bool ok = false;
  TAF_StudyData out;
  std::vector<double> Line(int k) const {
    const double* line = out.Line(k);
    return line ? std::vector<double>(line, line + out.m_nBarCount) : std::vector<double>{};
  }
};

// Compiles and runs `source` over the context's data; a compile error fails the test.
inline CalcRun Calculate(TAF_Context& context, const std::string& source, const std::vector<double>& values = {},
                     const std::vector<std::string>& params = {}, TAF_FormulaFinder* finder = nullptr) {
  CalcRun run;
  Compiled c = Compile(source, params, finder);
  EXPECT_TRUE(c.ok) << source << ": " << c.error.message;
  TAF_Calculator calc;
  run.ok = calc.CalcStudyFormula(&context, values, &c.result, &run.out);
  return run;
}

}  // namespace taf_test
