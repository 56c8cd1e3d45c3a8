// The calculator driver: registers, parameters, failures and the handing back of lines.
#include <gtest/gtest.h>

#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;

TEST(CalcDriver, OutputLineIsTheCloseOnEveryBar) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(100));
  CalcRun run = Calculate(context, "X:C;");
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.out.m_nLineCount, 1);
  EXPECT_EQ(run.out.m_nBarCount, 100);
  const std::vector<double> x = run.Line(0);
  ASSERT_EQ(x.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(x[i], 10.0 + i) << i;
}

}  // namespace
