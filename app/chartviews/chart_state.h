// The chart state a K-line view posts (message code 18) for the views that follow a K-line
// chart, as a value: built into the message's parameters and read back from them. "Top",
// "Bottom" and "Right" travel in unsigned 32-bit parameters but are signed (a sub-screen above
// the main one gives negative screen rows; "Right" is -1 without a K-line): they are written as
// the signed 32-bit value's bits and read back signed.
#pragma once

#include "app/shell/xmessage.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "quote/series/q_dividen.h"

#include <memory>
#include <vector>

constexpr int kChartStateCode = 18;

struct ChartState {
    symbol_info symbol;
    unsigned short historyType = 0;
    DividenMode divMode;
    int count = 0;
    int top = 0, bottom = 0, right = 0;
    double minPrice = 0, maxPrice = 0, cursorPrice = 0;
    qen::xdatetime time;
    int barCount = 0;
    bool cross = false;
    int origin = 0;  // 0 answers code 19, 1 cross/zoom/mouse, 2 data refreshed
};

std::vector<std::shared_ptr<XMsgParamBase>> ChartStateParams(const ChartState& state);
// False when the message is not a chart state or lacks a parameter.
bool ReadChartState(const XMessage& msg, ChartState& out);
