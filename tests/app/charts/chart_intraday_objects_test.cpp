/*
 * Checks the intraday chart objects: auction prices, auction volumes and minute volume sticks.
 * Each test gives an object its data, places it in a pixel area with a value range, and draws it
 * while a recorder on the same device context logs the primitives. The expected dots, lines and
 * pens are worked out by hand from that placement, so a change to the area or the range changes
 * the expected numbers too. DBL_MAX marks a missing value throughout.
 */
#include "app/charts/chart_auction.h"
#include "app/charts/chart_min_vol_stick.h"
#include "tests/app/charts/chart_test_support.h"

#include <cfloat>
#include <map>

using namespace chart_test;

namespace {

class IntradayObjects : public ChartTest {};

TEST_F(IntradayObjects, AuctionPricesAreDotsJoinedOverInvalidOnes) {
    XChartAucPrice prices(nullptr);
    // Slots 25 pixels wide from x 0: centres 12, 37, 62, 87; prices map y = 100 - 5 * price.
    const int slots[] = {0, 1, 2, 3};
    const double values[] = {10, DBL_MAX, 12, 11};
    prices.SetData(slots, values, 4);
    // The values run from 20 at the top to 0 at the bottom over 100 pixels, so prices 10, 12 and
    // 11 fall on rows 50, 40 and 45.
    PlaceObject(prices, CRect(0, 0, 100, 100), 4, 0, 20, 0);
    auto canvas = Canvas(100, 100);
    PrimitiveRecorder log(&canvas->dc);
    prices.Draw(&canvas->dc);
    std::vector<CRect> dots;
    for (const Primitive& p : log.Of(PrimitiveKind::Ellipse)) {
        dots.emplace_back(p.rect);
        EXPECT_EQ(p.brush.color, XGetColor(24));
    }
    // A dot reaches 2 pixels either way from its centre: price 10 in slot 0 is centred on (12, 50)
    // and gives 10, 48, 14, 52.
    EXPECT_EQ(dots, (std::vector<CRect>{{10, 48, 14, 52}, {60, 38, 64, 42}, {85, 43, 89, 47}})) << "no dot at slot 1";
    EXPECT_EQ(Lines(log.Primitives()), (std::vector<Line>{{12, 50, 62, 40}, {62, 40, 87, 45}}))
        << "the line joins the valid neighbours";
    EXPECT_EQ(log.Of(PrimitiveKind::LineTo)[0].pen.color, XGetColor(24));
    double min = 0, max = 0;
    ASSERT_TRUE(prices.GetMinMax(&min, &max));
    // The DBL_MAX in slot 1 is left out, otherwise it would be the maximum.
    EXPECT_EQ(min, 10);
    EXPECT_EQ(max, 12);

    // Missing data empty both series; an object without data draws nothing and has no range.
    prices.SetData(slots, nullptr, 4);
    EXPECT_EQ(prices.GetCount(), 0);
    EXPECT_FALSE(prices.GetMinMax(&min, &max));
    log.Clear();
    prices.Draw(&canvas->dc);
    EXPECT_TRUE(log.Of(PrimitiveKind::Ellipse).empty());
}

TEST_F(IntradayObjects, AuctionVolumesRiseFromTheBottomAndHangFromTheTopOnOneScale) {
    struct Case {
        const char* what;
        // The lower stick starts at row 140 and goes up, the upper one starts at row 0 and goes
        // down. In the first row 1,000 is 100 pixels and ends at 40, and 400 is 40 pixels and ends
        // at 40 too. One missing value drops both sticks, even if the other is valid.
        double lower, upper;
        // Only 1 selects the falling pen; 0 and 7 both give the rising one.
        unsigned char direction;
        std::vector<Line> lines;
        COLORREF pen;
    };
    // A strip 140 pixels high over 0 .. 1,400: ten units a pixel; one slot 40 wide, centre 20.
    const Case cases[] = {
        {"1,000 and 400 meet exactly", 1000, 400, 0, {{20, 140, 20, 40}, {20, 0, 20, 40}}, XGetColor(29)},
        {"direction 1 falls", 700, 200, 1, {{20, 140, 20, 70}, {20, 0, 20, 20}}, XGetColor(30)},
        {"any other direction rises", 100, 100, 7, {{20, 140, 20, 130}, {20, 0, 20, 10}}, XGetColor(29)},
        {"an invalid value drops the point", DBL_MAX, 100, 0, {}, 0},
    };
    auto canvas = Canvas(40, 140);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XChartAucVol volumes(nullptr);
        const int slots[] = {0};
        volumes.SetData(slots, &c.lower, &c.upper, &c.direction, 1);
        PlaceObject(volumes, CRect(0, 0, 40, 140), 1, 0, 1400, 0);
        PrimitiveRecorder log(&canvas->dc);
        volumes.Draw(&canvas->dc);
        EXPECT_EQ(Lines(log.Primitives()), c.lines);
        for (const Primitive& p : log.Of(PrimitiveKind::LineTo)) EXPECT_EQ(p.pen.color, c.pen);
    }

    // The range holds both sticks one above the other.
    XChartAucVol volumes(nullptr);
    const int slots[] = {0, 5, 9};
    const double lower[] = {300, 900, DBL_MAX}, upper[] = {250, 100, 4000};
    const unsigned char directions[] = {0, 1, 0};
    volumes.SetData(slots, lower, upper, directions, 3);
    // The minimum starts at -1 so that the 0 expected below has to be written by the call.
    double min = -1, max = 0;
    ASSERT_TRUE(volumes.GetMinMax(&min, &max));
    EXPECT_EQ(min, 0);
    // The largest lower and the largest upper volume are added even though they belong to
    // different points: 900 is from slot 5, 4000 from slot 9, whose lower value is missing. The
    // sticks of a point then cannot overlap on this scale.
    EXPECT_EQ(max, 900 + 4000);
    volumes.SetData(slots, lower, upper, nullptr, 3);
    EXPECT_EQ(volumes.GetCount(), 0);
    EXPECT_FALSE(volumes.GetMinMax(&min, &max));
}

TEST_F(IntradayObjects, MinuteSticksTakeThePenOfTheirPriceChange) {
    struct Case {
        const char* what;
        std::vector<double> volumes, prices;
        double reference;
        std::vector<int> pens;  // palette slots; -1 the object's own colour
    };
    // Each minute is compared with the one before, the first with the reference. In the third row
    // the minute without volume still counts as the one before: 11 against 11 is flat, where
    // against the last drawn price of 10 it would rise. In the fifth row 10 against 10 is flat, 9
    // against 10 falls, and the third minute has no price and keeps the falling pen.
    const Case cases[] = {
        {"the first minute against reference 0 rises", {100}, {10}, 0, {12}},
        {"against a higher reference it falls", {100}, {10}, 11, {13}},
        {"a volume of 0 draws nothing and keeps the pen", {100, 0, 50}, {10, 11, 11}, 9, {12, 14}},
        {"a flat minute", {100, 80}, {10, 10}, 10, {14, 14}},
        {"minutes past the prices keep the last pen", {100, 80, 60}, {10, 9}, 10, {14, 13, 13}},
        {"without prices the object's colour", {100, 80}, {}, 0, {-1, -1}},
    };
    auto canvas = Canvas(300, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XChartMinVolStick sticks(nullptr);
        sticks.SetColor(XGetColor(26));
        sticks.SetVolumes(c.volumes.data(), static_cast<int>(c.volumes.size()));
        sticks.SetPrices(c.prices.data(), static_cast<int>(c.prices.size()));
        sticks.SetReferencePrice(c.reference);
        // Three slots of 100 pixels keep the minutes in separate columns, so each volume above 0
        // gives one line.
        PlaceObject(sticks, CRect(0, 0, 300, 100), 3, 0, 200, 0);
        PrimitiveRecorder log(&canvas->dc);
        sticks.Draw(&canvas->dc);
        std::vector<COLORREF> pens, wanted;
        for (const Primitive& p : log.Of(PrimitiveKind::LineTo)) pens.push_back(p.pen.color);
        for (int slot : c.pens) wanted.push_back(XGetColor(slot < 0 ? 26 : slot));
        EXPECT_EQ(pens, wanted);
    }
}

TEST_F(IntradayObjects, MinutesSharingAColumnDrawTheLargestVolume) {
    // 241 minutes in 120 pixels: two minutes a column, three in one.
    constexpr int kMinutes = 241;
    std::vector<double> volumes(kMinutes), prices(kMinutes);
    for (int i = 0; i < kMinutes; ++i) {
        // The volumes lie between 10 and 99 and the strip is 100 pixels high at one unit a pixel,
        // so the expected top of a stick is simply 100 less the volume.
        volumes[static_cast<size_t>(i)] = 10 + (i * 37) % 90;
        prices[static_cast<size_t>(i)] = 10 + (i % 3);
    }
    XChartMinVolStick sticks(nullptr);
    sticks.SetVolumes(volumes.data(), kMinutes);
    sticks.SetPrices(prices.data(), kMinutes);
    PlaceObject(sticks, CRect(0, 0, 120, 100), kMinutes);
    // The largest volume of each column as the minutes fall.
    std::map<int, double> largest;
    const double bar = 120.0 / kMinutes;
    for (int i = 0; i < kMinutes; ++i) {
        // The column is the minute's slot centre cut to a whole pixel: minutes 0 and 1 have
        // centres near 0.25 and 0.75 and share column 0. A new map entry starts at 0, below the
        // smallest volume of 10.
        double& v = largest[static_cast<int>(bar / 2 + i * bar)];
        v = std::max(v, volumes[static_cast<size_t>(i)]);
    }
    ASSERT_EQ(largest.size(), 120u);
    auto canvas = Canvas(120, 100);
    PrimitiveRecorder log(&canvas->dc);
    sticks.Draw(&canvas->dc);
    const auto lines = Lines(log.Primitives());
    ASSERT_EQ(lines.size(), 120u) << "one stick a column";
    for (const Line& l : lines) {
        EXPECT_EQ(l[0], l[2]);
        EXPECT_EQ(l[1], 100) << "from the bottom";
        EXPECT_EQ(l[3], 100 - static_cast<int>(largest[static_cast<int>(l[0])])) << "column " << l[0];
    }
    // The last minute is the third of its column: the column is drawn when the data end.
    EXPECT_EQ(lines.back()[0], 119);
}

}  // namespace
