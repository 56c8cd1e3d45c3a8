// What the background tagging calculations hand a K-line pane: marks at the low or high of
// bars and polyline points, calculated in a period of their own, and how such a result is
// spread over the pane's bars.
#pragma once

#include "app/charts/chart_text.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

#include <cstdint>
#include <string>
#include <vector>

struct TagItem {
    enum Kind : uint8_t { kMark = 0, kPoint = 2 };
    enum Side : uint8_t { kLow = 1, kHigh = 2 };

    qen::xdatetime time;
    uint8_t kind = kMark;
    uint8_t subKind = 0;  // a mark's side, or a point's polyline index
    double value = 0;     // a point's value
    std::string text;     // code page 936
    uint32_t color = 0;
};

struct TagResults {
    uint16_t historyType = 0;
    uint8_t polylineCount = 0;
    uint8_t textsShown = 0;
    std::vector<TagItem> items;
};

// Minutes of one bar of a minute period (1 for the one-minute and every other period).
int TagMinutesOf(uint16_t historyType);
// How many result bars of period `result` fall in one bar of the pane's period `pane`: the
// trading minutes of a day over the result's minutes for a minute result on a day chart, the
// ratio of the minutes for a shorter minute period, else 1.
int TagPointsPerBar(const symbol_info& symbol, uint16_t pane, uint16_t result);
