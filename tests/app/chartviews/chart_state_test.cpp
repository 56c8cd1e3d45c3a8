/*
 * Sends a chart state through a message and back. ChartStateParams turns the state into a list of
 * parameters, the sender adds them to an XMessage with the chart-state code, and ReadChartState
 * fills a second state from it. Names, order and type tags of the 14 parameters are pinned, since
 * both ends have to agree on them. Messages are created with new and given up with Release.
 */
#include "app/chartviews/chart_state.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartState, SignedRowsAndGapSurviveTheUnsignedParameters)
{
    ChartState sent;
    sent.symbol = symbol_info{1, "600000"};
    sent.historyType = 101;
    sent.divMode = DividenMode{1, qen::xdate(2024, 1, 5)};
    sent.count = 500;
    sent.top = -300;  // a sub-screen above the main screen
    sent.bottom = -10;
    sent.right = -1;  // no K-line
    sent.minPrice = 8.5;
    sent.maxPrice = 12.25;
    sent.cursorPrice = 10.5;
    sent.time.set_datetime(2024, 1, 5, 0, 0, 0);
    sent.barCount = 120;
    sent.cross = true;
    sent.origin = 2;

    XMessage& msg = *new XMessage(kChartStateCode);
    for (auto& p : ChartStateParams(sent)) msg.AddParam(p);
    const char* order[] = {"Symbol", "HistoryType", "DividenMode", "Count", "Top", "Bottom", "Right",
                           "MinPrice", "MaxPrice", "CursorPrice", "Time", "BarNb", "ShowCross", "Origin"};
    const uint16_t tags[] = {257, 4, 261, 6, 6, 6, 6, 10, 10, 10, 13, 6, 6, 5};
    ASSERT_EQ(msg.GetParamCount(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(msg.GetParam(i)->GetName(), order[i]);
        EXPECT_EQ(msg.GetParam(i)->GetType(), tags[i]) << order[i];
    }
    // Parameter 6 is Right. Its -1 travels as 0xFFFFFFFF in an unsigned parameter and has to be
    // turned back into a signed value on reading.
    EXPECT_EQ(msg.GetParamAs<XMsgParamULong>(6)->GetValue(), 0xFFFFFFFFUL);

    ChartState read;
    ASSERT_TRUE(ReadChartState(msg, read));
    EXPECT_EQ(read.top, -300);
    EXPECT_EQ(read.bottom, -10);
    EXPECT_EQ(read.right, -1);
    EXPECT_EQ(read.count, 500);
    EXPECT_EQ(read.symbol, sent.symbol);
    EXPECT_EQ(read.divMode.mode, 1);
    EXPECT_EQ(read.time.get_day(), 5);
    EXPECT_TRUE(read.cross);
    EXPECT_EQ(read.origin, 2);
    msg.Release();
}

TEST(ChartState, OtherCodesAndMissingParametersAreNoChartState)
{
    ChartState state, read;
    // All parameters are present here, so only the code can be the reason for the refusal.
    XMessage& other = *new XMessage(24);
    for (auto& p : ChartStateParams(state)) other.AddParam(p);
    EXPECT_FALSE(ReadChartState(other, read));
    XMessage& partial = *new XMessage(kChartStateCode);
    partial.AddParam(ChartStateParams(state).front());
    EXPECT_FALSE(ReadChartState(partial, read));
    other.Release();
    partial.Release();
}

}  // namespace
