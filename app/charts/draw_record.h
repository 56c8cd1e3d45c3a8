// A user drawing as the charts keep it: what kind of drawing it is and where its anchor points
// lie in chart terms (bar date-time and price), so that it survives scrolling, zooming and a
// change of period; and, apart from it, how it is painted.
#pragma once

#include "base/xdate.h"

#include <array>
#include <cstdint>
#include <string>

// The drawing types; the tool palette selects them and the store keeps the number.
enum XDrawType : int32_t {
    kDrawNone = 0,
    kDrawSegment = 1,
    kDrawLine = 2,
    kDrawRay = 3,
    kDrawHorSegment = 4,
    kDrawHorLine = 5,
    kDrawHorRay = 6,
    kDrawVerLine = 7,
    kDrawPriceLabelLine = 8,
    kDrawParallelLines = 9,
    kDrawPriceChannel = 10,
    kDrawTriangle = 11,
    kDrawArc = 12,
    kDrawCircle = 13,
    kDrawGoldenSection = 14,
    kDrawPercentLines = 15,
    kDrawPeriodLines = 16,
    kDrawFibonacciLines = 17,
    kDrawRiseMarker = 18,
    kDrawFallMarker = 19,
    kDrawDeleteAll = 20,  // a command, not a drawing: paints nothing
    kDrawTextNote = 21,
    kDrawRectangle = 22,
    kDrawHideAll = 23,    // a command, not a drawing: paints nothing
    kDrawArrow = 24,
    kDrawWaveRuler = 25,
    kDrawTimeLine = 26,
    kDrawPerspectiveWindow = 27,
    kDrawSymbolTimeLine = 28,
};

struct XDrawRecord {
    static constexpr int kMaxAnchors = 10;

    int32_t type = kDrawNone;
    // Carried along unread: every copy keeps it, and so does an edit of a label line or a note.
    int32_t reserved = -1;
    // The period of the chart the drawing was made on.
    uint16_t historyType = 0;
    // How many of the anchors are filled; the rest are copied along all the same.
    uint8_t pointCount = 0;
    std::array<qen::xdatetime, kMaxAnchors> anchors{};
    std::array<float, kMaxAnchors> prices{};
    // Code page 936. A note's text; the price of a label line; the label stagger level of a
    // time line, rewritten on every paint.
    std::string text;
};

// How one drawing is painted (Win32 pen styles and a COLORREF).
struct XDrawStyle {
    // Level lines reach: both edges, the left edge only, the right edge only, between the anchors.
    enum HorizontalExtent { kBothEdges = 0, kToLeft = 1, kToRight = 2, kBetweenAnchors = 3 };
    // Vertical lines reach: top to bottom, up from the lower anchor, down from the upper one,
    // between the anchors' prices.
    enum VerticalExtent { kTopToBottom = 0, kUp = 1, kDown = 2, kBetweenPrices = 3 };

    int32_t Clr = 0xFFFF;  // yellow
    int32_t Sty = 0;
    int32_t Wid = 1;
    int32_t Ft = 12;
    int32_t HorExtend = kBothEdges;
    int32_t VerExtend = kTopToBottom;
};

// The clicks that place a drawing of the type; 0 for commands and unknown types.
uint8_t GetAnchorCount(int32_t type);

// Periods of a day and longer (101 to 106) and custom periods counted in days (2000 to 2999):
// their bars carry no time of day.
bool IsDayHistoryType(uint16_t historyType);
// The minute periods (1 to 6) and custom periods counted in minutes (1000 to 1999).
bool IsMinuteHistoryType(uint16_t historyType);
