/*
 * Checks the time strips of the K-line and intraday charts: which label mode and bar count the
 * data give the axis, how mouse position and cross index convert into each other, and where the
 * cursor label is drawn. For the label, a test lays the pane out, sends a mouse move, calls
 * DrawInfo under a recorder, then reads the cross index and picks the label's box out of the
 * recorded primitives by its fill colour. Rectangle, margins and visible count come before the
 * mouse, because the pixels per bar follow from them. K-line cases run on synthetic bars, while
 * those that fill the intraday strip need the loopback market, whose trading time list supplies
 * the minutes.
 */
#include "app/charts/chart_time.h"
#include "app/charts/pane_min_time.h"
#include "app/charts/pane_ta_time.h"
#include "data/xmincontext.h"
#include "data/xtadata.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/dmc/client_world.h"

#include <boost/make_shared.hpp>

using namespace chart_test;

namespace {

// The day repeats after 28 bars and the minute after 60, so an index tells which stamp to expect:
// bar 40 is 1 + 40 % 28 = 13 March at 10:40:05. The dates are therefore not ascending beyond bar
// 27.
boost::shared_ptr<XTAData> Bars(uint16_t type, int count) {
    auto data = boost::make_shared<XTAData>();
    data->m_nType = type;
    data->Resize(count);
    for (int i = 0; i < count; ++i)
        data->m_vDatetime[static_cast<size_t>(i)] =
            qen::xdatetime(qen::xdate(2024, 3, static_cast<uint8_t>(1 + i % 28)), qen::xtime(10, static_cast<uint8_t>(i % 60), 5));
    return data;
}

// The cursor label's box: the fill in the cross-hair value background.
std::vector<CRect> Boxes(const std::vector<Primitive>& all) {
    std::vector<CRect> out;
    for (const Primitive& p : Only(all, PrimitiveKind::FillSolidRect))
        if (p.color == XGetColor(65)) out.emplace_back(p.rect);
    return out;
}

class TimePanes : public ChartTest {
protected:
    // The cursor label drawn for a mouse at x (client), and its text.
    std::vector<CRect> LabelAt(XWindow& pane, int x, std::wstring* text = nullptr) {
        // The move comes before the recorder exists, so the log holds only what DrawInfo paints.
        // The mouse is 5 pixels below the pane's top, inside the strip whatever its position.
        pane.OnMouseMove(0, x, pane.GetRect()->top + 5);
        PrimitiveRecorder log(&canvas->dc);
        pane.DrawInfo(&canvas->dc);
        const auto texts = Texts(log.Primitives());
        // With no label drawn the text becomes empty, so a caller reusing one string cannot
        // compare against the label of an earlier call.
        if (text) *text = texts.empty() ? std::wstring() : texts.front();
        return Boxes(log.Primitives());
    }
    std::unique_ptr<MemoryBitmap> canvas = Canvas(800, 100);
};

TEST_F(TimePanes, KLineDataChooseTheLabelMode) {
    struct Case {
        uint16_t type;
        int mode;
    };
    // The mode does not follow the size of the type number: 2500 lies above 1005 and still gives
    // day labels.
    const Case cases[] = {{101, XChartTime::kDays}, {106, XChartTime::kDays}, {2500, XChartTime::kDays},
                          {2, XChartTime::kIntraday}, {201, XChartTime::kIntraday}, {1005, XChartTime::kIntraday}};
    for (const Case& c : cases) {
        XWTATime pane(nullptr);
        ASSERT_TRUE(pane.SetTAData(Bars(c.type, 30)));
        EXPECT_EQ(pane.GetTimeAxis()->GetLabelMode(), c.mode) << c.type;
        EXPECT_EQ(pane.GetHistoryType(), c.type);
        EXPECT_EQ(pane.GetTimeAxis()->GetCount(), 30);
    }
    XWTATime pane(nullptr);
    ASSERT_TRUE(pane.SetTAData(Bars(101, 30)));
    // Null data are refused with false, but the call still clears the pane: type and bar count go
    // back to 0 instead of keeping those of the 30 bars.
    EXPECT_FALSE(pane.SetTAData(nullptr));
    EXPECT_EQ(pane.GetHistoryType(), 0);
    EXPECT_EQ(pane.GetTimeAxis()->GetCount(), 0);
    pane.SetCrossIndex(3);
    EXPECT_EQ(pane.GetCrossIndex(), 0) << "no data: the cross stays";
}

TEST_F(TimePanes, TheKLineCursorLabelEndsAtThePlotsRightNearTheEdge) {
    XWTATime pane(nullptr);
    ASSERT_TRUE(pane.SetTAData(Bars(101, 100)));
    pane.SetRect(CRect(100, 50, 700, 70));
    pane.SetAxisMargins(0, 100);  // plot 100 .. 600 in client coordinates, 10 pixels a bar
    pane.SetVisibleCount(50);
    pane.SetFirstIndex(20);

    std::wstring text;
    auto boxes = LabelAt(pane, 300, &text);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].left, 300) << "the box starts at the mouse";
    EXPECT_EQ(boxes[0].top, 50);
    EXPECT_EQ(boxes[0].bottom, 70);
    // (300 - 100) / 10 is bar 20 of the view, and the first visible bar 20 is added to it: the
    // cross index counts from the start of the data.
    EXPECT_EQ(pane.GetCrossIndex(), 40) << "bar 20 of the view, from the first visible one";
    EXPECT_EQ(text, L"2024/03/13/三") << "a day bar: the date and its week day";
    EXPECT_EQ(pane.GetCrossTime(), qen::xdatetime(qen::xdate(2024, 3, 13), qen::xtime(10, 40, 5)));
    const int width = boxes[0].Width();

    // Here the mouse is on bar 20 + 49 = 69. A box starting at 595 would run into the right
    // margin, so it is shifted as a whole; the width check shows that it is not cut off at 600.
    boxes = LabelAt(pane, 595);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].right, 600) << "moved left to end at the plot's right";
    EXPECT_EQ(boxes[0].Width(), width);

    // 650 is still inside the pane's rectangle but in its right margin, and 99 is one pixel left
    // of the plot. Both must also reset the cross index left by the label before.
    for (int outside : {650, 99}) {
        SCOPED_TRACE(outside);
        EXPECT_TRUE(LabelAt(pane, outside).empty());
        EXPECT_EQ(pane.GetCrossIndex(), -1);
    }
    // Past the data: no label.
    pane.SetFirstIndex(90);
    // x 300 would be bar 90 + 20 = 110, and the data end at 99.
    EXPECT_TRUE(LabelAt(pane, 300).empty());

    // The texts of minute and second bars.
    struct Case {
        uint16_t type;
        std::wstring text;
    };
    const Case cases[] = {{2, L"24/03/13/三 10:40"}, {202, L"03/13/三 10:40:05"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(pane.SetTAData(Bars(c.type, 100)));
        pane.SetFirstIndex(20);
        LabelAt(pane, 300, &text);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(TimePanes, TheCrossIndexMovesTheMouseUnderItsBar) {
    XWTATime pane(nullptr);
    ASSERT_TRUE(pane.SetTAData(Bars(101, 100)));
    pane.SetRect(CRect(100, 50, 700, 70));
    pane.SetAxisMargins(0, 100);
    pane.SetVisibleCount(50);
    struct Case {
        int index, cross;
        LONG x;
    };
    // The mouse goes to the middle of the bar: 100 + 7 * 10 + 5 = 175. An index out of range is
    // clamped to the 50 visible bars, not to the 100 of the data, so 80 becomes 49 at 100 + 490 +
    // 5 = 595.
    const Case cases[] = {{7, 7, 175}, {-3, 0, 105}, {80, 49, 595}};
    for (const Case& c : cases) {
        pane.SetCrossIndex(c.index);
        EXPECT_EQ(pane.GetCrossIndex(), c.cross) << c.index;
        EXPECT_EQ(pane.GetMousePoint().x, c.x) << c.index;
        EXPECT_EQ(pane.GetMousePoint().y, 71) << "just below the plot";
    }
    EXPECT_EQ(pane.OnLButtonDblClk(0, 200, 60), 0);

    // The intraday strip bounds the cross by its axis's bars and needs no data.
    XWMinTime minutes(nullptr);
    minutes.SetRect(CRect(0, 0, 480, 20));
    minutes.SetCrossIndex(5);
    EXPECT_EQ(minutes.GetCrossIndex(), 0) << "before the minutes are set";
    minutes.SetMinCount(240);
    minutes.SetCrossIndex(500);
    EXPECT_EQ(minutes.GetCrossIndex(), 239);
    // 480 pixels for 240 minutes are 2 a bar, so the middle of the last one is 239 * 2 + 1 = 479.
    EXPECT_EQ(minutes.GetMousePoint().x, 479);
}

TEST_F(TimePanes, DaysAndMinutesSetTheVisibleBars) {
    XWMinTime pane(nullptr);
    EXPECT_EQ(pane.GetTimeAxis()->GetVisibleCount(), 0) << "set by the owner";
    pane.SetMinCount(241);
    EXPECT_EQ(pane.GetTimeAxis()->GetVisibleCount(), 241);
    pane.SetDays(3);
    EXPECT_EQ(pane.GetTimeAxis()->GetVisibleCount(), 723);
    // A day count of 0 is raised to 1; otherwise the visible count would be 0 * 241 and the axis
    // would show nothing.
    pane.SetDays(0);
    EXPECT_EQ(pane.GetDays(), 1);
    EXPECT_EQ(pane.GetTimeAxis()->GetVisibleCount(), 241);
    EXPECT_FALSE(pane.SetData(nullptr));
}

// The intraday strip over the quote module of the loopback market's installation.
class MinuteStrip : public dmc_test::client_world {
protected:
    // This fixture does not derive from ChartTest, so it ensures the application itself, once
    // before the first test makes a pane.
    static void SetUpTestSuite() { qen::winui::testing::EnsureApplication(); }
    // Each day gets only its date, in the order given. The caller owns the context and passes the
    // pane a plain pointer, so the tests keep it in a local variable.
    static std::unique_ptr<XMinContext> Days(const symbol_info& symbol, std::initializer_list<uint32_t> dates) {
        auto data = std::make_unique<XMinContext>();
        data->m_symbol = symbol;
        for (uint32_t date : dates) {
            auto day = std::make_shared<XMinData>(240);
            day->m_date = qen::xdate(date);
            data->m_vMinData.push_back(day);
        }
        return data;
    }
    const symbol_info symbol{stock, "000001"};
};

TEST_F(MinuteStrip, MinutesComeFromTheTradingTimeListAndStayAlignedPastItsEnd) {
    std::vector<qen::xtime> trading;
    ASSERT_TRUE(QuoApi::GetMinTradeTimeList(symbol, trading));
    // A filled list is needed before front(), back() and index n - 1 are used below.
    ASSERT_GT(trading.size(), 60u);
    const int n = static_cast<int>(trading.size());

    XWMinTime pane(nullptr);
    pane.SetMinCount(n);
    pane.SetDays(1);
    const auto one = Days(symbol, {20240315});
    ASSERT_TRUE(pane.SetData(one.get()));
    XChartTime* axis = pane.GetTimeAxis();
    EXPECT_EQ(axis->GetLabelMode(), XChartTime::kOneDay);
    ASSERT_EQ(axis->GetCount(), n);
    EXPECT_EQ(axis->GetTimeBuffer()[n - 1], qen::xdatetime(qen::xdate(20240315u), trading.back()));

    // More minutes a day than the market trades: the list is read only as far as it goes, and
    // the second day still starts at index minutes.
    pane.SetMinCount(n + 5);
    pane.SetDays(2);
    const auto two = Days(symbol, {20240314, 20240315});
    ASSERT_TRUE(pane.SetData(two.get()));
    EXPECT_EQ(axis->GetLabelMode(), XChartTime::kSeveralDays);
    ASSERT_EQ(axis->GetCount(), 2 * (n + 5));
    const qen::xdatetime* times = axis->GetTimeBuffer();
    // Slots n to n + 4 pad the first day with empty times. With a list of 240, say, those are 240
    // to 244, and the second day starts at 245.
    EXPECT_TRUE(times[n].isempty());
    EXPECT_TRUE(times[n + 4].isempty());
    EXPECT_EQ(times[n + 5], qen::xdatetime(qen::xdate(20240315u), trading.front()));

    // A symbol the quote data do not hold has no list: false, and the axis is emptied.
    const auto unknown = Days({stock, "999999"}, {20240315});
    EXPECT_FALSE(pane.SetData(unknown.get()));
    EXPECT_EQ(axis->GetCount(), 0);
}

TEST_F(MinuteStrip, TheCursorLabelEndsAtTheMouse) {
    std::vector<qen::xtime> trading;
    ASSERT_TRUE(QuoApi::GetMinTradeTimeList(symbol, trading));
    const int n = static_cast<int>(trading.size());
    XWMinTime pane(nullptr);
    pane.SetMinCount(n);
    // The width is the left margin of 40 plus 2n pixels, which keeps a minute at exactly two
    // pixels however long the trading list is.
    pane.SetRect(CRect(50, 10, 50 + 2 * n + 40, 30));
    pane.SetAxisMargins(40, 0);  // the plot from x 90, two pixels a minute
    const auto day = Days(symbol, {20240315});
    ASSERT_TRUE(pane.SetData(day.get()));

    CClientDC screen(nullptr);
    auto canvas = std::make_unique<MemoryBitmap>(&screen, 800, 100);
    // x is 151, the second pixel of minute 30: (151 - 90) / 2 = 30. The box must have its right
    // edge there, whereas the K-line label starts at the mouse.
    pane.OnMouseMove(0, 90 + 2 * 30 + 1, 20);
    PrimitiveRecorder log(&canvas->dc);
    pane.DrawInfo(&canvas->dc);
    ASSERT_EQ(pane.GetCrossIndex(), 30);
    const auto boxes = Boxes(log.Primitives());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].right, 151);
    EXPECT_EQ(boxes[0].top, 10);
    EXPECT_EQ(boxes[0].bottom, 30);
    const auto texts = Texts(log.Primitives());
    ASSERT_EQ(texts.size(), 1u);
    CString expected;
    expected.Format(L"%02d:%02d", trading[30].get_hour(), trading[30].get_minute());
    EXPECT_EQ(texts[0], expected.GetString());

    pane.OnMouseMove(0, 70, 20);  // over the margin
    // Without clearing, the first label's primitives would still be in the log and hide whether
    // this DrawInfo drew anything.
    log.Clear();
    pane.DrawInfo(&canvas->dc);
    EXPECT_TRUE(log.Primitives().empty());
    EXPECT_EQ(pane.GetCrossIndex(), -1);
}

}  // namespace
