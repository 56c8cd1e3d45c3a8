// The scatter pane in a host window over a real scatter data object and item catalogue: its
// range, grid and labels, the zoom by rubber band, and the hover box.
#include "app/charts/chart_color.h"
#include "app/charts/xw_star.h"
#include "app/config/config.h"
#include "data/xstardata.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/app/charts/xw_pane_host.h"

#include <boost/serialization/singleton.hpp>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <regex>

using namespace chart_test;
using namespace qen::winui::testing;

namespace {

constexpr COLORREF kBox = RGB(164, 164, 164);

struct Record {
    double x, y, change;
};

class ScatterPane : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        WriteCatalogue(R"(<ITEMNO_V1><ITEM I="202" N="涨幅" D="2"/><ITEM I="203" N="今日换手率百分比" D="2"/></ITEMNO_V1>)");
        ASSERT_TRUE(CreateTop(host, 0, 0, 400, 300));
        host.panes = {&pane};
        pane.ApplyColors();
        pane.GetAxis()->SetMargins(80, 30, 80, 30);
        pane.GetAxis()->ModifyStyle(0, XChartAxis::kLabelsLeft);
        pane.GetAxis()->SetLabelMode(XChartAxis::kPlain);
        data.SetItemNo(202, 203);
    }
    void TearDown() override {
        host.DestroyWindow();
        ChartTest::TearDown();
    }
    void WriteCatalogue(const char* xml) {
        std::ofstream(install.Folder() + "/../../ItemNo.xml") << xml;
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetItemNoConfig().Load();
    }
    // The records as the owner hands them in: data, then the full range, then a paint.
    void Show(const std::vector<Record>& records, int height = 300) {
        data.m_vPoints.clear();
        for (size_t i = 0; i < records.size(); ++i) {
            xstar_point_t p;
            p.symbol = symbol_info{1, "60000" + std::to_string(i)};
            p.x = records[i].x, p.y = records[i].y, p.change_ratio = records[i].change;
            data.m_vPoints.push_back(p);
        }
        pane.SetRect(CRect(0, 0, 400, height));
        pane.SetData(&data);
        pane.Recalc();
        Repaint();
    }
    void Repaint() {
        pane.Invalidate();
        host.Invalidate(FALSE);
        host.UpdateWindow();
    }
    // The paint's primitives, the content drawn straight onto the canvas (the pane sits at the
    // window's corner, so its own coordinates are the window's).
    std::vector<Primitive> Record_() {
        auto canvas = Canvas(400, 300);
        PrimitiveRecorder log(&canvas->dc);
        pane.DrawContent(&canvas->dc);
        pane.DrawOverlay(&canvas->dc);
        pane.DrawInfo(&canvas->dc);
        return log.Primitives();
    }
    // The rubber band as the mouse drags it, then the zoom the owner applies.
    void Drag(POINT from, POINT to) {
        MouseDown(&host, CPoint(from.x, from.y));
        MouseMove(&host, CPoint(to.x, to.y));
        MouseUp(&host, CPoint(to.x, to.y));
        pane.UpdatePoints();
        pane.SetData(&data);
        Repaint();
    }
    // A value's pixel: the plot is x 80..320 and y 49..270 (221 pixels).
    static POINT Pixel(double x, double y, const XValueRect& v) {
        return POINT{80 + static_cast<int>((x - v.left) * 240 / (v.right - v.left)),
                     270 - static_cast<int>((y - v.bottom) * 221 / (v.top - v.bottom))};
    }

    StudyInstallation install;
    XStarData data;
    // The pane makes its fonts when it is made: the application comes first.
    const bool application = (EnsureApplication(), true);
    PaneHost host;
    XWStar pane{&host};
};

TEST_F(ScatterPane, TheRangeSpansTheValidPointsWithZeroOnTheXAxis) {
    const double nan = std::nan("");
    const struct {
        std::vector<Record> records;
        XValueRect range;  // left, top, right, bottom
    } cases[] = {
        {{{1, 5, 1}, {3, 7, 1}, {2, 6, -1}}, XValueRect(0, 7, 3, 5)},
        {{{-4, -2, 1}, {-1, -8, 1}}, XValueRect(-4, -2, 0, -8)},
        {{{DBL_MAX, 1, 1}, {nan, 2, 1}, {1, DBL_MIN, 1}, {2, 3, 1}, {-1, 4, 1}}, XValueRect(-1, 4, 2, 3)},
    };
    for (const auto& c : cases) {
        Show(c.records);
        const XValueRect& v = pane.GetRange();
        EXPECT_EQ(v.left, c.range.left);
        EXPECT_EQ(v.top, c.range.top);
        EXPECT_EQ(v.right, c.range.right);
        EXPECT_EQ(v.bottom, c.range.bottom);
        std::vector<XChartDot::ScatterPoint> given;
        pane.Dots().GetScatter(given);
        EXPECT_EQ(given.size(), c.records.size()) << "every record goes to the dots";
    }
    Show({{1, 5, 0.5}, {2, 6, 0}});
    EXPECT_EQ(pane.GetPoints()[0].color, XWStar::kRise);
    EXPECT_EQ(pane.GetPoints()[1].color, XWStar::kFall) << "a change of 0 is not a rise";
}

TEST_F(ScatterPane, HorizontalLinesFollowTheInnerHeight) {
    // The inner rectangle is the pane less the 19-pixel title and the 30-pixel margins.
    const struct {
        int inner;
        int lines;
    } cases[] = {{19, 1}, {20, 2}, {60, 2}, {79, 2}, {80, 4}, {200, 4}};
    for (const auto& c : cases) {
        Show({{1, 1, 1}, {5, 9, 1}}, c.inner + 79);
        EXPECT_EQ(pane.GetAxis()->GetInnerRect().bottom - pane.GetAxis()->GetInnerRect().top, c.inner);
        EXPECT_EQ(pane.GetAxis()->GetValueLineCount(), c.lines) << "inner height " << c.inner;
    }
}

TEST_F(ScatterPane, LabelsTooWideForTheMarginAreScaledAndTheFactorShown) {
    auto isTag = [](const std::wstring& t) { return std::regex_match(t, std::wregex(L"X(10|100|1000|10000)")); };
    Show({{1, 100, 1}, {5, 900, 1}});
    const auto small = Texts(Record_());
    EXPECT_EQ(std::count_if(small.begin(), small.end(), isTag), 0);

    Show({{1, 1e12, 1}, {5, 9e12, 1}});
    const auto texts = Texts(Record_());
    const auto found = std::find_if(texts.begin(), texts.end(), isTag);
    ASSERT_NE(found, texts.end()) << "the factor's marker";
    const double factor = std::wcstod(found->c_str() + 1, nullptr);
    // The top line's label is its value divided by the factor.
    const double top = pane.GetRange().top;
    bool shown = false;
    for (const std::wstring& t : texts) {
        wchar_t* end = nullptr;
        const double v = std::wcstod(t.c_str(), &end);
        shown |= end != t.c_str() && *end == 0 && std::abs(v - top / factor) < 0.01;
    }
    EXPECT_TRUE(shown) << "a label of " << top / factor;
}

TEST_F(ScatterPane, AFlatRangeDrawsNoLinesLabelsOrDotsAlongIt) {
    const double nan = std::nan("");
    const struct {
        const char* name;
        std::vector<Record> records;
    } cases[] = {
        {"every x 0", {{0, 1, 1}, {0, 5, 1}}},
        {"every y equal", {{1, 3, 1}, {5, 3, 1}}},
        {"no valid point", {{nan, 1, 1}, {DBL_MAX, DBL_MAX, 1}}},
    };
    for (const auto& c : cases) {
        Show(c.records);
        const auto all = Record_();
        EXPECT_EQ(pane.GetSelection().size(), 0u) << c.name << ": no point placed";
        const bool xFlat = !XChartStarAxis::SpreadsX(pane.GetRange()), yFlat = !XChartStarAxis::SpreadsY(pane.GetRange());
        const RECT inner = pane.GetAxis()->GetInnerRect();
        for (const Line& l : Lines(all)) {
            const bool horizontal = l[1] == l[3] && l[1] > inner.top && l[1] < inner.bottom;
            const bool vertical = l[0] == l[2] && l[0] > inner.left && l[0] < inner.right;
            if (yFlat) EXPECT_FALSE(horizontal) << c.name;
            if (xFlat) EXPECT_FALSE(vertical) << c.name;
        }
    }
}

TEST_F(ScatterPane, ABandZoomsToThePointsStrictlyInsideWhicheverWayItIsDragged) {
    // One value unit a pixel: x 0..240 and y 0..221 over the 240 x 221 plot.
    const std::vector<Record> records = {{0, 0, 1}, {240, 221, 1}, {40, 150, 1}, {90, 150, 1}, {140, 150, 1},
                                         {90, 100, 1}, {90, 200, 1}, {91, 101, -1}, {139, 199, 1}};
    const struct {
        POINT from, to;
    } drags[] = {{{120, 70}, {220, 170}}, {{220, 170}, {120, 70}}, {{120, 170}, {220, 70}}};
    for (const auto& d : drags) {
        pane.SetZoomed(false);
        Show(records);
        Drag(d.from, d.to);
        ASSERT_TRUE(pane.IsZoomed());
        const XValueRect& v = pane.GetRange();
        EXPECT_DOUBLE_EQ(v.left, 40);
        EXPECT_DOUBLE_EQ(v.right, 140);
        EXPECT_DOUBLE_EQ(v.top, 200);
        EXPECT_DOUBLE_EQ(v.bottom, 100);
        std::vector<std::string> kept;
        for (const XWStar::Point& p : pane.GetPoints()) kept.push_back(p.symbol.code);
        EXPECT_EQ(kept, (std::vector<std::string>{"600003", "600007", "600008"})) << "the edges are out";
        EXPECT_EQ(pane.GetSelection().size(), 3u) << "drawn";
    }
}

TEST_F(ScatterPane, ABandUnderThreePixelsEitherWayLeavesTheRange) {
    for (const POINT end : {POINT{152, 150}, POINT{200, 101}}) {
        pane.SetZoomed(false);
        Show({{10, 10, 1}, {200, 200, 1}});
        const XValueRect before = pane.GetRange();
        Drag({150, 100}, end);
        EXPECT_EQ(pane.GetRange().left, before.left);
        EXPECT_EQ(pane.GetRange().right, before.right);
        EXPECT_EQ(pane.GetRange().top, before.top);
        EXPECT_EQ(pane.GetRange().bottom, before.bottom);
    }
}

TEST_F(ScatterPane, TheHoverBoxOpensBesideThePointOnceAndLeftNearTheRightEdge) {
    // Two corners make the range x 0..240 and y 50..210; two points to hover inside it.
    Show({{0, 50, 1}, {240, 210, 1}, {10, 100, 1}, {236, 100, -1}});
    const XValueRect v = pane.GetRange();
    const struct {
        Record at;
        bool left;
    } cases[] = {{{10, 100, 1}, false}, {{236, 100, -1}, true}};
    for (const auto& c : cases) {
        const POINT p = Pixel(c.at.x, c.at.y, v);
        MouseMove(&host, CPoint(p.x, p.y));
        EXPECT_TRUE(pane.GetHovered().symbol.code.empty()) << "cleared by the paint that showed it";
        const int inside = c.left ? p.x - 2 : p.x + 2, outside = c.left ? p.x + 2 : p.x - 2;
        EXPECT_EQ(BackingPixel(&host, inside, p.y - 2), kBox) << p.x;
        EXPECT_NE(BackingPixel(&host, outside, p.y - 2), kBox) << p.x;
        Repaint();
        EXPECT_NE(BackingPixel(&host, inside, p.y - 2), kBox) << "shown once per hover";
    }
}

// 现价 is given in each symbol's own precision (decimals above 6 in the catalogue); a scatter of
// many symbols shows it with two decimals on its labels and in its hover box, not with seven
// that print a float price's rounding noise.
TEST_F(ScatterPane, AnItemInEachSymbolsOwnPrecisionIsShownWithTwoDecimals) {
    WriteCatalogue(R"(<ITEMNO_V1><ITEM I="103" N="现价" D="7"/><ITEM I="202" N="涨幅" D="2"/></ITEMNO_V1>)");
    data.SetItemNo(103, 202);
    const float price = 60.96f;  // inside the range, which the two others span
    Show({{100.96f, 3.1, 1}, {3.52f, -1.7, -1}, {price, 1.2, 1}});
    const POINT p = Pixel(price, 1.2, pane.GetRange());
    pane.OnMouseMove(0, p.x, p.y);
    const auto texts = Texts(Record_());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"现价: 60.96"), texts.end()) << "the hover box";
    const std::wregex number(L"\\d+\\.(\\d+)");
    int labels = 0;
    for (const std::wstring& t : texts)
        for (std::wsregex_iterator m(t.begin(), t.end(), number), end; m != end; ++m, ++labels)
            EXPECT_EQ((*m)[1].length(), 2) << "number " << labels;
    EXPECT_GE(labels, 7) << "the x labels at least";
}

// The tradable shares (item 257) are among the hot-spot items but not in the catalogue: the axis
// takes the hot-spot entry's name and format, hundreds of billions of shares in 亿, so that every
// label fits its room. Without the entry the axis kept the previous item's three decimals
// ("180000000000.000") and its labels ran out of their room on both sides.
TEST_F(ScatterPane, AnItemKnownOnlyAsAHotSpotItemIsNamedAndLabelledByThatEntry) {
    std::ofstream(install.Folder() + "/../../ItemNoHotStar.xml")
        << R"(<ITEMNO_V1><ITEM I="257" N="流通盘" S="盘" D="0" MU="1"/></ITEMNO_V1>)";
    WriteCatalogue(R"(<ITEMNO_V1><ITEM I="202" N="涨幅" D="2"/><ITEM I="203" N="换手" D="3"/></ITEMNO_V1>)");
    data.SetItemNo(203, 202);
    Show({{1.5, 3.1, 1}, {0.2, -1.7, -1}});
    data.SetItemNo(257, 202);
    Show({{1.8e11, 3.1, 1}, {2.0e8, -1.7, -1}, {6.0e10, 1.2, 1}});
    const std::vector<XDrawnTexts::Text>& labels = pane.GetAxis()->GetDrawnTexts().Get();
    int inYi = 0;
    for (const XDrawnTexts::Text& label : labels) {
        EXPECT_LE(label.width, label.rect.Width()) << std::wstring(label.text.GetString());
        inYi += label.text.Find(L"亿") >= 0;
    }
    EXPECT_GE(inYi, 6) << "the x labels but the one at 0";
    const auto texts = Texts(Record_());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"流通盘"), texts.end()) << "the x axis's name";
}

// A preset asks for other items and the pane is drawn again before their values come: the points
// on show keep the format of their own items. Before, the tradable shares were labelled in the
// new item's three decimals ("180000000000.000", cut) until the answer came.
TEST_F(ScatterPane, ThePointsOnShowKeepTheirItemsFormatUntilTheNewItemsValuesCome) {
    std::ofstream(install.Folder() + "/../../ItemNoHotStar.xml")
        << R"(<ITEMNO_V1><ITEM I="257" N="流通盘" S="盘" D="0" MU="1"/></ITEMNO_V1>)";
    WriteCatalogue(R"(<ITEMNO_V1><ITEM I="202" N="涨幅" D="2"/><ITEM I="203" N="换手" D="3"/></ITEMNO_V1>)");
    data.SetItemNo(257, 202);
    Show({{1.8e11, 3.1, 1}, {2.0e8, -1.7, -1}, {6.0e10, 1.2, 1}});
    data.SetItemNo(203, 202);
    pane.Layout();
    Repaint();
    Record_();
    const std::vector<XDrawnTexts::Text>& labels = pane.GetAxis()->GetDrawnTexts().Get();
    ASSERT_FALSE(labels.empty());
    for (const XDrawnTexts::Text& label : labels) EXPECT_LE(label.width, label.rect.Width()) << std::wstring(label.text.GetString());
    const auto texts = Texts(Record_());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"流通盘"), texts.end()) << "the x axis's name";
}

TEST_F(ScatterPane, ItemNamesNamedTheAxesAndWithoutThemNoNamesAndNoBox) {
    Show({{10, 100, 1}, {200, 50, -1}});
    const POINT p = Pixel(10, 100, pane.GetRange());
    MouseMove(&host, CPoint(p.x, p.y));
    auto texts = Texts(Record_());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"涨幅"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"今日换手率百分比"), texts.end());

    data.SetItemNo(902, 903);
    Show({{10, 100, 1}, {200, 50, -1}});
    MouseMove(&host, CPoint(p.x + 1, p.y));
    EXPECT_NE(BackingPixel(&host, p.x + 3, p.y - 2), kBox);
    texts = Texts(Record_());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), L"涨幅"), texts.end());
}

}  // namespace
