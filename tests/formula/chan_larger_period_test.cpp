// The previous larger-period value beside every bar.
#include <gtest/gtest.h>

#include "formula/chan/chan_larger_period.h"
#include "tests/formula/chan_harness.h"

namespace {

using Row = ChanHarness::Row;

// Dates and times are packed decimal digits: 20240304 is 4 March 2024 and 93500 is 9:35:00.
qen::xdatetime At(uint32_t date, uint32_t time = 0) { return qen::xdatetime(qen::xdate(date), qen::xtime(time)); }

struct Larger {
  std::vector<qen::xdatetime> times;
  Row close, high, low;
  // The result only points into these vectors, so the struct must outlive it, and close, high and
  // low need one entry for each time.
  TAF_ChanPeriodBars Bars() const { return {times.size(), times.data(), close.data(), high.data(), low.data()}; }
};

Row Kzq(const std::vector<qen::xdatetime>& times, uint16_t period, const Larger* larger, double kind) {
  ChanHarness h(times.size());
  Row out(times.size(), 0.0), kinds(times.size(), kind);
  // The selector arrives as a full row in the first argument slot; the other slots stay null.
  double* params[5] = {kinds.data(), nullptr, nullptr, nullptr, nullptr};
  std::unique_ptr<TAF_ChanEngine> engine;
  // Filled by position, so the values must follow the field order of TAF_ChanCall; bars and
  // library are null here.
  TAF_ChanCall call{static_cast<unsigned>(times.size()), out.data(), params, nullptr, nullptr, &engine};
  const TAF_ChanPeriodBars bars = larger ? larger->Bars() : TAF_ChanPeriodBars{};
  EXPECT_TRUE(ChanProc_Kzq(call, ChanLargerPeriod(period), times.data(), larger ? &bars : nullptr));
  EXPECT_EQ(engine, nullptr);  // this keyword does not use the engine
  return out;
}

TEST(ChanLargerPeriod, PeriodChoice) {
  // The pairs sit on both sides of the range edges, such as 1005 against 1006 and 1030 against
  // 1031. Codes outside the ranges, like 0, 7 and 2000, give 103.
  const std::vector<std::pair<uint16_t, uint16_t>> cases = {
      {1, 101}, {2, 101}, {3, 102}, {4, 102}, {5, 103}, {6, 103}, {1000, 101}, {1005, 101},
      {1006, 102}, {1030, 102}, {1031, 103}, {101, 103}, {102, 103}, {0, 103}, {7, 103}, {2000, 103}};
  for (auto [period, larger] : cases) EXPECT_EQ(ChanLargerPeriod(period), larger) << period;
}

TEST(ChanLargerPeriod, PreviousDayWeekAndMonth) {
  // Five-minute bars on Monday 4 and Tuesday 5 March; the day bar of the 5th is passed over.
  const Larger days{{At(20240301), At(20240304), At(20240305)}, {10, 11, 12}, {0, 0, 0}, {0, 0, 0}};
  const std::vector<qen::xdatetime> fiveMinutes = {At(20240304, 93500), At(20240304, 150000), At(20240305, 93500),
                                                   At(20240305, 100000)};
  // Selector 1 reads closes. Bars of the 4th get the close of 1 March, 10, and bars of the 5th get
  // 11; 12 never shows.
  EXPECT_EQ(Kzq(fiveMinutes, 2, &days, 1), (Row{10, 10, 11, 11}));

  // Fifteen-minute bars: the previous week's close; the first week has none before it.
  const Larger weeks{{At(20240301), At(20240308), At(20240315)}, {20, 21, 22}, {0, 0, 0}, {0, 0, 0}};
  // 27 February belongs to the week ending 1 March, the first one held, so it gets 0. 5 March
  // falls in the week ending on the 8th and gets 20.
  const std::vector<qen::xdatetime> quarters = {At(20240227, 100000), At(20240305, 100000), At(20240312, 100000)};
  EXPECT_EQ(Kzq(quarters, 3, &weeks, 1), (Row{0, 20, 21}));

  // Day bars: the previous month's high or low.
  const Larger months{{At(20240131), At(20240229), At(20240315)}, {0, 0, 0}, {30, 31, 32}, {25, 26, 27}};
  // Both March days precede the March bar's date of the 15th, yet they take February's values: the
  // month decides.
  const std::vector<qen::xdatetime> dayBars = {At(20240205), At(20240220), At(20240301), At(20240304)};
  EXPECT_EQ(Kzq(dayBars, 101, &months, 2), (Row{30, 30, 31, 31}));
  EXPECT_EQ(Kzq(dayBars, 101, &months, 3), (Row{25, 25, 26, 26}));
  // An unknown selector and absent larger bars both leave zeros, while the call still returns
  // true.
  EXPECT_EQ(Kzq(dayBars, 101, &months, 4), Row(4, 0.0));
  EXPECT_EQ(Kzq(dayBars, 101, nullptr, 2), Row(4, 0.0));
}

}  // namespace
