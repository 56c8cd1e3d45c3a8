/*
 * Checks the drawing record without a chart or a file: how many anchors each drawing type has,
 * which values a new record and style start with, and what copying keeps. The last test sorts
 * history types into day and minute periods.
 */
#include "app/charts/draw_record.h"

#include <gtest/gtest.h>

namespace {

TEST(DrawRecord, AnchorCountsByType) {
    struct Case {
        int count;
        std::vector<int32_t> types;
    };
    // Types 1 to 28 each appear once. The values 0, 29, -1 and 1000 lie outside that range and
    // give no anchors, as 20 and 23 do.
    const Case cases[] = {
        {3, {9, 10, 11, 25}},
        {1, {18, 19, 21, 26, 28}},
        {0, {0, 20, 23, 29, -1, 1000}},
        {2, {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 22, 24, 27}},
    };
    for (const Case& c : cases)
        for (const int32_t type : c.types) EXPECT_EQ(GetAnchorCount(type), c.count) << "type " << type;
}

TEST(DrawRecord, DefaultsAndCopies) {
    const XDrawRecord fresh;
    EXPECT_EQ(fresh.type, 0);
    EXPECT_EQ(fresh.reserved, -1);
    EXPECT_EQ(fresh.historyType, 0);
    EXPECT_EQ(fresh.pointCount, 0);
    for (int i = 0; i < XDrawRecord::kMaxAnchors; ++i) {
        EXPECT_TRUE(fresh.anchors[static_cast<size_t>(i)].isempty()) << i;
        EXPECT_EQ(fresh.prices[static_cast<size_t>(i)], 0.0f) << i;
    }
    EXPECT_TRUE(fresh.text.empty());

    const XDrawStyle style;
    EXPECT_EQ(style.Clr, 0xFFFF);
    EXPECT_EQ(style.Sty, 0);
    EXPECT_EQ(style.Wid, 1);
    EXPECT_EQ(style.Ft, 12);
    EXPECT_EQ(style.HorExtend, 0);
    EXPECT_EQ(style.VerExtend, 0);

    // The anchors beyond the point count travel with the record.
    XDrawRecord two;
    two.type = kDrawSegment;
    two.pointCount = 2;
    two.reserved = 77;
    two.text = "note";
    // Fills every slot although pointCount is 2, so a copy limited to the counted anchors would
    // fail the comparisons below.
    for (int i = 0; i < XDrawRecord::kMaxAnchors; ++i) {
        two.anchors[static_cast<size_t>(i)] = qen::xdatetime(20240101u + static_cast<uint32_t>(i), 93000u);
        two.prices[static_cast<size_t>(i)] = 10.0f + static_cast<float>(i);
    }
    const XDrawRecord copied(two);
    XDrawRecord assigned;
    assigned = two;
    // The cast gives both items the type const XDrawRecord*; with two different pointer types the
    // list could not be deduced.
    for (const XDrawRecord* r : {&copied, static_cast<const XDrawRecord*>(&assigned)}) {
        EXPECT_EQ(r->anchors, two.anchors);
        EXPECT_EQ(r->prices, two.prices);
        EXPECT_EQ(r->reserved, 77);
        EXPECT_EQ(r->text, "note");
    }
}

TEST(DrawRecord, PeriodClasses) {
    struct Case {
        uint16_t type;
        bool day, minute;
    };
    // The rows sit on both sides of each range's edges: 1 and 6, 1000 and 1999 are minute types,
    // 101 and 106, 2000 and 2999 are day types, and neighbours such as 7 and 100 are neither.
    const Case cases[] = {
        {0, false, false},     {1, false, true},     {6, false, true},      {7, false, false},
        {100, false, false},   {101, true, false},   {106, true, false},    {107, false, false},
        {999, false, false},   {1000, false, true},  {1999, false, true},   {2000, true, false},
        {2999, true, false},   {3000, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDayHistoryType(c.type), c.day) << c.type;
        EXPECT_EQ(IsMinuteHistoryType(c.type), c.minute) << c.type;
    }
}

}  // namespace
