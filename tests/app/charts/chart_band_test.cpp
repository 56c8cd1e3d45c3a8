/*
 * Checks the filled band between two series: where they cross, which regions the crossings cut it
 * into and which colour each region takes. Paint hands both series and their colours to an
 * XChartBand, lays it out and draws it; Polygons and Crossings then copy the results into plain
 * values. Slot i is centred on x = 40 + 80i and a value v lies on y = 100 - 10v, so expected
 * points can be worked out by hand. The shapes are read only after Draw.
 */
#include "app/charts/chart_band.h"
#include "app/charts/draw_polygon.h"
#include "tests/app/charts/chart_test_support.h"

#include <cfloat>
#include <cmath>

using namespace chart_test;

namespace {

constexpr COLORREF kFirst = RGB(200, 10, 10), kSecond = RGB(10, 200, 10);

// A region's outline as plain values. Equality covers the order of the points too, so the same
// corners started elsewhere or run the other way round do not match.
struct Polygon {
    COLORREF color;
    std::vector<std::pair<LONG, LONG>> points;
    bool operator==(const Polygon& o) const { return color == o.color && points == o.points; }
};

// Googletest prints a polygon through this operator when an expectation fails, which makes the
// differing points readable.
std::ostream& operator<<(std::ostream& out, const Polygon& p) {
    out << "colour " << p.color << ":";
    for (const auto& [x, y] : p.points) out << " (" << x << "," << y << ")";
    return out;
}

class BandTest : public ChartTest {
protected:
    // Five slots 80 pixels wide (centres 40, 120, 200, 280, 360) over 0 .. 10 in 100 pixels;
    // shorter series fill the first slots.
    void Paint(XChartBand& band, const std::vector<double>& a, const std::vector<double>& b,
               double color1 = kFirst, double color2 = kSecond) {
        // The count comes from a, so b must be at least as long. The colour series live only
        // through this call, and the drawing is done inside it.
        const std::vector<double> colors1(a.size(), color1), colors2(a.size(), color2);
        band.SetData(a.data(), colors1.data(), b.data(), colors2.data(), static_cast<int>(a.size()));
        band.SetRect(CRect(0, 0, 400, 100));
        band.SetValueRect(XValueRect(0, 10, 0, 0));
        band.SetVisibleCount(5);
        band.Draw(&canvas->dc);
    }
    static std::vector<Polygon> Polygons(const XChartBand& band) {
        std::vector<Polygon> out;
        for (const auto& shape : band.GetPolygons()) {
            Polygon p{shape->color, {}};
            for (const POINT& q : shape->points) p.points.emplace_back(q.x, q.y);
            out.push_back(p);
        }
        return out;
    }
    // The pairs are compared without a tolerance, so the cases place their crossings on whole
    // pixels.
    static std::vector<std::pair<double, double>> Crossings(const XChartBand& band) {
        std::vector<std::pair<double, double>> out;
        for (const XBandPoint& c : band.GetCrossings()) out.emplace_back(c.x, c.y);
        return out;
    }

    std::unique_ptr<MemoryBitmap> canvas = Canvas(400, 100);
};

// An outline runs along the first series, repeats the last point if the region ends on a slot, and
// returns along the second: 5, 6, 7 over 1, 2, 3 gives y 50, 40, 30, 30, then 70, 80, 90. A
// crossing point closes one region and opens the next, so it belongs to both. The higher series
// gives the colour; where both are equal in the last region, it is the second's.
TEST_F(BandTest, SeriesPairsTheirCrossingsAndPolygons) {
    struct Case {
        const char* what;
        std::vector<double> a, b;
        std::vector<std::pair<double, double>> crossings;
        std::vector<Polygon> polygons;
    };
    const Case cases[] = {
        {"never crossing: one region in the first colour",
         {5, 6, 7},
         {1, 2, 3},
         {},
         {{kFirst, {{40, 50}, {120, 40}, {200, 30}, {200, 30}, {200, 70}, {120, 80}, {40, 90}}}}},
        {"second above all along: the second colour",
         {1, 2, 3},
         {5, 6, 7},
         {},
         {{kSecond, {{40, 90}, {120, 80}, {200, 70}, {200, 70}, {200, 30}, {120, 40}, {40, 50}}}}},
        {"crossing exactly at a slot: two regions meeting there",
         {5, 4, 3, 2, 1},
         {1, 2, 3, 4, 5},
         {{200, 70}},
         {{kFirst, {{40, 50}, {120, 60}, {200, 70}, {200, 70}, {200, 70}, {120, 80}, {40, 90}}},
          {kSecond, {{200, 70}, {280, 80}, {360, 90}, {360, 90}, {360, 50}, {280, 60}, {200, 70}}}}},
        {"crossing between two slots; the first region takes its colour at its start",
         {8, 0},
         {0, 8},
         {{80, 60}},
         {{kFirst, {{40, 20}, {80, 60}, {40, 100}}}, {kSecond, {{80, 60}, {120, 100}, {120, 100}, {120, 20}}}}},
        {"parallel segments: no crossing", {1, 2}, {3, 4}, {}, {{kSecond, {{40, 90}, {120, 80}, {120, 80}, {120, 60}, {40, 70}}}}},
        {"touching at the last slot: the last region is that point alone",
         {5, 3},
         {1, 3},
         {{120, 70}},
         {{kFirst, {{40, 50}, {120, 70}, {120, 70}, {120, 70}, {40, 90}}}, {kSecond, {{120, 70}, {120, 70}, {120, 70}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XChartBand band(nullptr);
        Paint(band, c.a, c.b);
        EXPECT_EQ(Crossings(band), c.crossings);
        EXPECT_EQ(Polygons(band), c.polygons);
    }
}

TEST_F(BandTest, RegionsAreFilledInTheirColour) {
    XChartBand band(nullptr);
    Paint(band, {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5});
    // At x 100 the first series is at y 57.5 and the second at 82.5, so row 70 is inside the band.
    // At x 300 the two have changed places.
    EXPECT_EQ(canvas->dc.GetPixel(100, 70), kFirst) << "left of the crossing the first series is above";
    EXPECT_EQ(canvas->dc.GetPixel(300, 70), kSecond);
    EXPECT_EQ(canvas->dc.GetPixel(100, 20), kCanvas) << "nothing outside the band";
}

TEST_F(BandTest, OnlyTheFirstColourElementCountsAndAMissingColourIsLineOne) {
    XChartBand band(nullptr);
    const double a[] = {5, 6, 7}, b[] = {1, 2, 3};
    // The later elements differ from the first, so a colour taken from any other slot would show.
    const double colors1[] = {RGB(1, 2, 3), RGB(9, 9, 9), RGB(9, 9, 9)}, colors2[] = {kSecond, kSecond, kSecond};
    band.SetData(a, colors1, b, colors2, 3);
    band.SetRect(CRect(0, 0, 400, 100));
    band.SetValueRect(XValueRect(0, 10, 0, 0));
    band.SetVisibleCount(5);
    band.Draw(&canvas->dc);
    ASSERT_EQ(band.GetPolygons().size(), 1u);
    EXPECT_EQ(band.GetPolygons()[0]->color, RGB(1, 2, 3));

    // NaN, infinity and DBL_MAX all count as no colour, and the polygon takes palette entry 38
    // instead of a converted number.
    for (double missing : {std::nan(""), HUGE_VAL, DBL_MAX}) {
        XChartBand other(nullptr);
        Paint(other, {5, 6, 7}, {1, 2, 3}, missing);
        ASSERT_EQ(other.GetPolygons().size(), 1u);
        EXPECT_EQ(other.GetPolygons()[0]->color, XGetColor(38)) << missing;
    }
}

TEST_F(BandTest, InvalidValuesNeitherCrossNorJoinARegion) {
    // Both series missing at slot 1, the first also at slot 3: those points once sat at the
    // corner (0, 0), touched each other there and pulled the polygons to it.
    XChartBand band(nullptr);
    // A missing point is left out of its own side only. Slot 3 has no first value, yet the
    // second's 8 stays in the outline as (280, 20). It makes no crossing, although 8 is above the
    // first series' 6 and 7 on either side.
    Paint(band, {5, DBL_MAX, 6, DBL_MAX, 7}, {1, DBL_MAX, 2, 8, 3});
    EXPECT_TRUE(band.GetCrossings().empty());
    ASSERT_EQ(band.GetPolygons().size(), 1u);
    for (const POINT& p : band.GetPolygons()[0]->points) EXPECT_GE(p.x, 40) << "no point at the corner";
    EXPECT_EQ(Polygons(band)[0].points,
              (std::vector<std::pair<LONG, LONG>>{{40, 50}, {200, 40}, {360, 30}, {360, 30}, {360, 70}, {280, 20},
                                                  {200, 80}, {40, 90}}));
    EXPECT_EQ(canvas->dc.GetPixel(1, 1), kCanvas);

    // A pair with one missing point does not cross, even where the valid ones would.
    XChartBand gap(nullptr);
    // With 0 in place of the missing value these series would cross halfway, at (80, 60).
    Paint(gap, {8, DBL_MAX}, {0, 8});
    EXPECT_TRUE(gap.GetCrossings().empty());
}

TEST_F(BandTest, RangeReadAndMissingData) {
    XChartBand band(nullptr);
    const double a[] = {5, DBL_MAX, 9}, b[] = {-2, 3, 4}, colors[] = {0, 0, 0};
    band.SetData(a, colors, b, colors, 3);
    // Leaves the 9 at slot 2 out of view, and slot 1 has no first value, so 5 is the highest.
    band.SetVisibleCount(2);
    double min = 0, max = 0;
    ASSERT_TRUE(band.GetMinMax(&min, &max));
    EXPECT_EQ(min, -2);
    EXPECT_EQ(max, 5) << "the visible slots only";
    // A position beyond either end reads the nearest end of the first series.
    EXPECT_EQ(band.GetValue(-3), 5);
    EXPECT_EQ(band.GetValue(7), 9);
    // One null series empties the whole band; the data set before is not kept.
    band.SetData(a, colors, b, nullptr, 3);
    EXPECT_EQ(band.GetCount(), 0);
    EXPECT_FALSE(band.GetMinMax(&min, &max));
    PrimitiveRecorder log(&canvas->dc);
    band.Draw(&canvas->dc);
    EXPECT_TRUE(log.Of(PrimitiveKind::Polygon).empty());
}

}  // namespace
