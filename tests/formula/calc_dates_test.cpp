// Date and time functions over bars filled in code.
#include <gtest/gtest.h>

#include "dmc/QuoApi.h"
#include "tests/formula/calc_world.h"

namespace {

using namespace taf_test;

// One-minute bars of 2024-03-15 from 09:31:00, closes 1, 2, 3...; one bar at 09:45:30.
boost::shared_ptr<XTAData> MinuteBars() {
  std::vector<Bar> bars;
  // Minutes 31 to 47 give the times 93100 to 94700, 17 bars at indexes 0 to 16.
  for (uint32_t minute = 31; minute <= 47; ++minute) bars.push_back({20240315, 90000 + minute * 100});
  // 09:45:00 sits at index 14, so inserting at 15 keeps the times ascending and moves 09:46 and
  // 09:47 up by one.
  bars.insert(bars.begin() + 15, Bar{20240315, 94530});  // between 09:45:00 and 09:46:00
  bars.push_back({20240318, 93100});
  // The closes are numbered after the insertion, so bar i closes at i + 1 throughout; the filter
  // test computes its expected values from that.
  for (size_t i = 0; i < bars.size(); ++i) bars[i].close = static_cast<double>(i + 1);
  return MakeData(bars, 1);
}

TEST(CalcDates, DateTimeAndTheirParts) {
  TAF_Context context;
  // The second bar, at 15:00:00, covers minute and second parts of zero, and the first has a
  // different value for each part of its time.
  context.m_pSymbolData = MakeData({{20240315, 93105}, {20241231, 150000}}, 1);
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"DATE", {20240315, 20241231}}, {"TIME", {93105, 150000}}, {"YEAR", {2024, 2024}},
      {"MONTH", {3, 12}},             {"DAY", {15, 31}},         {"HOUR", {9, 15}},
      {"MINUTE", {31, 0}},            {"SECOND", {5, 0}},
  };
  for (const auto& [name, expected] : cases) {
    CalcRun run = Calculate(context, std::string("X:") + name + ";");
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.Line(0), expected) << name;
  }
}

TEST(CalcDates, TimeFilterKeepsTheWindowWithBothBoundsIncluded) {
  TAF_Context context;
  context.m_pSymbolData = MinuteBars();
  // The bounds are written as hours and minutes while the bars carry seconds too: 945 means 94500,
  // so 94530 is already past it.
  CalcRun run = Calculate(context, "X:TFILT(C,20240315,930,20240315,945);");
  ASSERT_TRUE(run.ok);
  const std::vector<double> x = run.Line(0);
  const qen::xdatetime* times = context.m_pSymbolData->GetDateTimeBuffer();
  for (size_t i = 0; i < x.size(); ++i) {
    const uint32_t time = times[i].get_time().get_time();
    const bool inside = times[i].get_date() == qen::xdate(20240315u) && time >= 93000 && time <= 94500;
    EXPECT_EQ(x[i], inside ? static_cast<double>(i + 1) : 0) << time;
  }
  EXPECT_EQ(x[15], 0) << "09:45:30 lies outside";
  EXPECT_EQ(x[14], 15) << "09:45:00 lies inside";
}

TEST(CalcDates, RefDateTakesTheFirstBarOnOrAfterTheDate) {
  TAF_Context context;
  // 2024-01-02 to 2024-01-05, then 2024-01-08 (a weekend between).
  context.m_pSymbolData =
      MakeData({{20240102, 0, 0, 0, 0, 1}, {20240103, 0, 0, 0, 0, 2}, {20240104, 0, 0, 0, 0, 3},
                {20240105, 0, 0, 0, 0, 4}, {20240108, 0, 0, 0, 0, 5}});
  // January 6 falls on the weekend and gives the bar of January 8, closing at 5; a date before the
  // first bar gives that bar, closing at 1. Zero, negative, oversized and invalid dates give 0.
  const std::pair<const char*, double> cases[] = {
      {"20240103", 2}, {"20240106", 5},  // a holiday gives the next trading day
      {"20240109", 0},                   // after the last bar
      {"20230101", 1}, {"0", 0},       {"-5", 0}, {"100000000000000", 0}, {"SQRT(-1)", 0},
  };
  for (const auto& [date, expected] : cases) {
    CalcRun run = Calculate(context, std::string("X:REFDATE(C,") + date + ");");
    ASSERT_TRUE(run.ok);
    // The close found fills the whole line, including the bars before the date.
    EXPECT_EQ(run.Line(0), std::vector<double>(5, expected)) << date;
  }
}

TEST(CalcDates, FromOpenIsZeroWhenTheLastBarHasNoTime) {
  TAF_Context context;
  // The first bar has a valid time, 09:31, yet its value is 0 too: the last bar decides for the
  // whole line.
  context.m_pSymbolData = MakeData({{20240314, 93100}, {20240315, 0}}, 1);
  CalcRun run = Calculate(context, "X:FROMOPEN;");
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.Line(0), std::vector<double>(2, 0));
}

}  // namespace

namespace {

using CalcTradingMinutes = taf_test::CalcWorld;

// The stock market trades 09:30-11:30 and 13:00-15:00: 240 minutes.
TEST_F(CalcTradingMinutes, TotalMinutesAndTheLastBarsPositionInTheDay) {
  TAF_Context context;
  context.m_pSymbolData = taf_test::MakeData({{20240315, 93100}, {20240315, 130100}}, 1, own);
  taf_test::CalcRun run = taf_test::Calculate(context, "M1:TOTALFZNUM; M2:FROMOPEN; M3:QEN_HYNAME;");
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.Line(0), std::vector<double>(2, 240));
  const int position = QuoApi::GetMinPosByTradeTime(own, qen::xtime(130100u));
  // Checked on its own because the comparison below would also hold if both sides were 0.
  EXPECT_GE(position, 120) << "after the morning's 120 minutes";
  // The 09:31 bar gets the 13:01 position as well.
  EXPECT_EQ(run.Line(1), std::vector<double>(2, position));
  // The missing name still adds one string, an empty one.
  ASSERT_EQ(run.out.m_vStrings.size(), 1u);
  EXPECT_EQ(run.out.m_vStrings[0], "") << "no industry index, no name";
}

}  // namespace
