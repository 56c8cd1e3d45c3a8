#pragma once
// Live ticks over a long series, each one calculated from the last bar on and by a whole run of
// the calculator: the two must agree bit for bit after every tick.

#include <cfloat>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/xtadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/last_bar_calc.h"
#include "tests/formula/calc_fixture.h"

namespace taf_test {

// `count` day bars of a random walk around 10 in which every 97th close, every 89th volume and
// every 113th high carry no value, and every 71st low is 0.
inline boost::shared_ptr<XTAData> WalkWithInvalidBars(int count, unsigned seed) {
  std::vector<Bar> bars = DayBars(count);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> step(-0.3, 0.3);
  double close = 10;
  for (int i = 0; i < count; ++i) {
    Bar& b = bars[static_cast<size_t>(i)];
    close = std::max(1.0, close + step(random));
    b.open = close - step(random), b.close = close;
    b.high = std::max(b.open, close) + 0.2, b.low = std::min(b.open, close) - 0.2;
    b.volume = 1000 + (i * 7919) % 5000, b.amount = b.volume * close;
    if (i % 97 == 5) b.close = DBL_MAX;
    if (i % 89 == 7) b.volume = DBL_MAX;
    if (i % 113 == 9) b.high = DBL_MAX;
    if (i % 71 == 3) b.low = 0;
  }
  return MakeData(bars);
}

// What a tick does to the bars: every fourth tick adds a bar, the others move the last one
// (every fifth to a close without a value).
inline void Tick(XTAData& data, int tick, std::mt19937& random) {
  std::uniform_real_distribution<double> move(-0.5, 0.5);
  int last = data.GetSize() - 1;
  if (tick % 4 == 3) {
    data.Resize(last + 2);
    data.m_vDatetime[static_cast<size_t>(last + 1)] = data.m_vDatetime[static_cast<size_t>(last)];
    ++last;
    data.m_bufOpen[last] = 10;
  }
  const double close = tick % 5 == 4 ? DBL_MAX : 10 + move(random);
  data.m_bufClose[last] = close;
  data.m_bufHigh[last] = 10.6 + move(random) / 2;
  data.m_bufLow[last] = 9.4 + move(random) / 2;
  data.m_bufVolume[last] = 2000 + 1000 * move(random);
  data.m_bufAmount[last] = data.m_bufVolume[last] * 10;
}

// Where two outputs differ, or "" when they hold the same lines bit for bit.
inline std::string OutputDifference(const TAF_StudyData& a, const TAF_StudyData& b) {
  if (a.m_nLineCount != b.m_nLineCount || a.m_nBarCount != b.m_nBarCount)
    return "lines " + std::to_string(a.m_nLineCount) + "/" + std::to_string(b.m_nLineCount) + ", bars " +
           std::to_string(a.m_nBarCount) + "/" + std::to_string(b.m_nBarCount);
  for (int k = 0; k < a.m_nLineCount; ++k)
    for (int i = 0; i < a.m_nBarCount; ++i)
      if (std::memcmp(a.Line(k) + i, b.Line(k) + i, sizeof(double)) != 0)
        return "line " + std::to_string(k) + " bar " + std::to_string(i) + ": " + std::to_string(a.Line(k)[i]) +
               " against " + std::to_string(b.Line(k)[i]);
  return "";
}

struct TickRun {
  std::string difference;  // after the first tick that differs
  int incremental = 0;     // ticks that went the last-bar way
};

// `ticks` ticks over `data`, each calculated both ways.
inline TickRun RunTicks(const TAF_CompileResult& result, const std::vector<double>& params,
                        const boost::shared_ptr<XTAData>& data, int ticks, unsigned seed) {
  TickRun run;
  TAF_Calculator routines, whole;
  TAF_LastBarCalc last;
  TAF_Context context;
  context.m_pSymbolData = data;
  std::mt19937 random(seed);
  for (int tick = -1; tick < ticks; ++tick) {
    // The bars before the last one stay as they were.
    const int unchanged = tick < 0 ? 0 : data->GetSize() - 1;
    if (tick >= 0) Tick(*data, tick, random);
    TAF_StudyData expected;
    const bool ok = whole.CalcStudyFormula(&context, params, const_cast<TAF_CompileResult*>(&result), &expected);
    if (!ok || !last.Calculate(routines, *data, params, result, unchanged, nullptr)) {
      run.difference = "tick " + std::to_string(tick) + ": a calculation failed";
      return run;
    }
    run.incremental += last.WasIncremental();
    if (std::string d = OutputDifference(last.Output(), expected); !d.empty()) {
      run.difference = "tick " + std::to_string(tick) + ": " + d;
      return run;
    }
  }
  return run;
}

}  // namespace taf_test
