// The intraday price pane: binding 1 to 10 days, overlays and the call auction, the layout, the
// symmetric price range and the grid.
#include "app/charts/chart_auction.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/chart_min_vol_stick.h"
#include "app/charts/xw_min.h"
#include "app/config/config.h"
#include "data/xaucdata.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/app/charts/xw_min_fixture.h"

using namespace chart_test;
using namespace xw_min_test;

namespace xw_min_binding_test {

// Binds made-up intraday days to XWMin panes that have no owner window and checks which minute
// lands in which slot, and the value ranges, grid lines and auction strip that follow. Minutes
// encodes day and minute in the price, so one curve value tells where it came from. The usual
// order is Configure, SetData, Show: Configure clears the pane and sets minutes and days, and Show
// computes ranges and layout before they are read or drawn. The configuration is one object shared
// by the whole process, so the fixture puts it back after each test.
const symbol_info kStock{1, "600000"};
const symbol_info kFutures{5, "rb2405"};

// Hands out a reference into the singleton: an assignment through it changes the configuration for
// every pane in the process.
CMinConfig& MinConfig() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetMinConfig(); }

class XWMinBinding : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // A full copy, so a test may change any setting without restoring it itself.
        saved = MinConfig();
    }
    void TearDown() override {
        MinConfig() = saved;
        ChartTest::TearDown();
    }
    // As the intraday view sets its pane up: margins of 52 pixels, labels on both sides.
    static void Configure(XWMin& pane, const symbol_info& symbol, int minutes, int days) {
        for (XChartMinAxis* axis : {pane.GetPriceAxis(), pane.GetVolumeAxis()}) {
            // The left and right margins take 104 pixels of the pane's width; the volume colour
            // test adds them to its plot width for that reason.
            axis->SetMargins(52, 0, 52, 0);
            axis->ModifyStyle(0, XChartAxis::kLabelsLeft | XChartAxis::kLabelsRight);
        }
        pane.Clear();
        pane.SetSymbol(symbol);
        pane.SetMinCount(minutes);
        pane.SetDays(days);
    }
    // The smallest price range depends on how many grid rows fit the laid-out height, so the
    // ranges are computed again once Layout has run.
    static void Show(XWMin& pane, const CRect& rect) {
        pane.SetRect(rect);
        pane.Recalc();
        pane.Layout();
        pane.Recalc();
    }
    CMinConfig saved;
};

// Slots are filled from the right. With 5 days held and 3 shown, slot 0 takes day 2 and the two
// oldest days drop out; with 3 held and 5 shown, slots 0 and 1 stay empty and day 0 starts in slot
// 2.
TEST_F(XWMinBinding, TheNewestDaysTakeTheLastSlots) {
    struct Case {
        int held, shown;
        std::vector<int> dayOfSlot;  // -1: empty slot
    };
    const Case cases[] = {{5, 3, {2, 3, 4}}, {3, 5, {-1, -1, 0, 1, 2}}, {1, 1, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " held, " << c.shown << " shown");
        auto data = Minutes(kStock, 240, std::vector<int>(static_cast<size_t>(c.held), 240));
        XWMin pane(nullptr);
        Configure(pane, kStock, 240, c.shown);
        ASSERT_TRUE(pane.SetData(data.get()));
        ASSERT_EQ(pane.GetDayDates().size(), static_cast<size_t>(c.shown));
        for (int slot = 0; slot < c.shown; ++slot) {
            const int day = c.dayOfSlot[static_cast<size_t>(slot)];
            // Minute 7 of the slot. Day 2 gives 10 x (1 + 0.002 + 0.0007) = 10.027 there, a price
            // that no other day has at that minute.
            const double price = pane.GetPriceCurve()->GetValue(slot * 240 + 7);
            if (day < 0) {
                EXPECT_TRUE(pane.GetDayDates()[static_cast<size_t>(slot)].isempty()) << slot;
                EXPECT_EQ(price, 0.0) << "no line in an empty slot";
                EXPECT_EQ(pane.GetDayPreCloses()[slot], 0.0);
            } else {
                EXPECT_EQ(pane.GetDayDates()[static_cast<size_t>(slot)], data->m_vMinData[static_cast<size_t>(day)]->m_date);
                EXPECT_DOUBLE_EQ(price, MinutePrice(10, day, 7)) << slot;
            }
        }
        // Empty slots count too: 3 days held in 5 slots still make 1200 values, so an index
        // divided by 240 gives the slot.
        EXPECT_EQ(pane.GetPriceCurve()->GetCount(), c.shown * 240);
    }
}

// SetDays limits the number and sizes the per-day arrays to the limited value: 12 becomes 10 and
// -3 becomes 1. The visible count follows at 240 minutes a day, as long as SetMinCount was not
// called.
TEST_F(XWMinBinding, DaysAreKeptWithinOneToTen) {
    const int cases[][2] = {{0, 1}, {-3, 1}, {1, 1}, {7, 7}, {10, 10}, {12, 10}};
    for (const auto& c : cases) {
        XWMin pane(nullptr);
        pane.SetDays(c[0]);
        EXPECT_EQ(pane.GetDays(), c[1]) << c[0];
        EXPECT_EQ(pane.GetDayDates().size(), static_cast<size_t>(c[1]));
        EXPECT_EQ(pane.GetDayPreCloses().Size(), c[1]);
        EXPECT_EQ(pane.GetVisibleCount(), 240 * c[1]);
    }
}

TEST_F(XWMinBinding, WithoutADayThePaneIsClearedAndAnswersFalse) {
    auto data = Minutes(kStock, 240, {240});
    XWMin pane(nullptr);
    Configure(pane, kStock, 240, 1);
    ASSERT_TRUE(pane.SetData(data.get()));
    auto empty = Minutes(kStock, 240, {});
    // A failed binding also removes the earlier one. The date list keeps its single slot, but with
    // an empty date.
    EXPECT_FALSE(pane.SetData(empty.get()));
    EXPECT_EQ(pane.GetPriceCurve()->GetCount(), 0);
    EXPECT_TRUE(pane.GetDayDates()[0].isempty());
    EXPECT_FALSE(pane.SetData(nullptr));
    EXPECT_FALSE(pane.BuildTitle());
}

// A day recorded under longer trading hours than the pane was given: each day fills its own
// slot only, and the copies stay inside the buffers (the sanitizer watches them).
TEST_F(XWMinBinding, ADayLongerThanThePanesDayStaysInItsSlot) {
    // Both days hold 300 minutes for slots of 240. Index 240 has to read 10.01, the first minute
    // of day 1; minute 240 of day 0 would read 10.04. The last volume, at 479, is minute 239 of
    // day 1, so the rest of that day is cut off as well.
    auto data = Minutes(kStock, 240, {300, 300});
    XWMin pane(nullptr);
    Configure(pane, kStock, 240, 2);
    ASSERT_TRUE(pane.SetData(data.get()));
    EXPECT_EQ(pane.GetPriceCurve()->GetCount(), 480);
    EXPECT_DOUBLE_EQ(pane.GetPriceCurve()->GetValue(239), MinutePrice(10, 0, 239));
    EXPECT_DOUBLE_EQ(pane.GetPriceCurve()->GetValue(240), MinutePrice(10, 1, 0)) << "day 1 starts its own slot";
    EXPECT_DOUBLE_EQ(pane.GetVolumeSticks()->GetValue(479), 100 + 239);
    ASSERT_TRUE(pane.SetOverlayData(0, data.get()));
    EXPECT_DOUBLE_EQ(pane.GetOverlayCurve(0)->GetValue(240), MinutePrice(10, 1, 0));
    EXPECT_EQ(pane.GetOverlayCurve(0)->GetCount(), 480);
}

// A slot is accepted only when the ones before it are taken, so 2 and 1 are refused while there is
// no overlay. Three is the limit: slot 3 is refused even when it is next in order.
TEST_F(XWMinBinding, OverlaySlotsAreTakenInOrder) {
    auto data = Minutes(kStock, 240, {240});
    auto other = Minutes(symbol_info{2, "000001"}, 240, {240}, 20.0);
    XWMin pane(nullptr);
    Configure(pane, kStock, 240, 1);
    ASSERT_TRUE(pane.SetData(data.get()));
    EXPECT_FALSE(pane.SetOverlayData(2, other.get()));
    EXPECT_FALSE(pane.SetOverlayData(1, other.get()));
    EXPECT_EQ(pane.GetOverlayCount(), 0);
    for (int slot : {0, 1, 2}) EXPECT_TRUE(pane.SetOverlayData(slot, other.get())) << slot;
    EXPECT_FALSE(pane.SetOverlayData(3, other.get()));
    EXPECT_EQ(pane.GetOverlayCount(), 3);
    EXPECT_DOUBLE_EQ(pane.GetOverlayCurve(2)->GetValue(5), MinutePrice(20, 0, 5));
    pane.ClearOverlays();
    EXPECT_EQ(pane.GetOverlayCount(), 0);
    EXPECT_EQ(pane.GetOverlayCurve(0)->GetCount(), 0);
}

TEST_F(XWMinBinding, OverlaysShowTheSamePercentageRangeAboutTheirOwnClose) {
    auto data = Minutes(kStock, 240, {240});
    auto other = Minutes(symbol_info{2, "000001"}, 240, {240}, 20.0);
    auto unclosed = Minutes(symbol_info{2, "000002"}, 240, {240}, 20.0);
    // Without a previous close there is nothing to take a percentage of; the overlay is still
    // accepted, but its range stays flat.
    unclosed->m_fPreClose = 0;
    XWMin pane(nullptr);
    Configure(pane, kStock, 240, 1);
    ASSERT_TRUE(pane.SetData(data.get()));
    ASSERT_TRUE(pane.SetOverlayData(0, other.get()));
    ASSERT_TRUE(pane.SetOverlayData(1, unclosed.get()));
    Show(pane, CRect(0, 0, 600, 300));
    const XValueRect& prices = *pane.GetPriceAxis()->GetValueRect();
    // Half the price range as a share of the previous close of 10. A top of 10.20 would make r =
    // 0.02 and the overlay's range 19.60 to 20.40 about its own close of 20.
    const double r = (prices.top - 10) / 10;
    EXPECT_NEAR(prices.top - 10, 10 - prices.bottom, 1e-9) << "symmetric about the previous close";
    EXPECT_NEAR(pane.GetOverlayCurve(0)->GetValueRect()->top, 20 * (1 + r), 1e-9);
    EXPECT_NEAR(pane.GetOverlayCurve(0)->GetValueRect()->bottom, 20 * (1 - r), 1e-9);
    EXPECT_TRUE(pane.GetOverlayCurve(1)->GetValueRect()->IsFlat()) << "an overlay without close is not scaled";

    auto canvas = Canvas(600, 300);
    PrimitiveRecorder log(&canvas->dc);
    pane.DrawContent(&canvas->dc);
    int drawn[3] = {};
    for (const Primitive& p : Only(log.Primitives(), PrimitiveKind::Polyline))
        for (int k = 0; k < 3; ++k)
            if (p.pen.color == XGetColor(58 + k)) ++drawn[k];
    EXPECT_GT(drawn[0], 0);
    EXPECT_EQ(drawn[1], 0) << "nor drawn";
}

TEST_F(XWMinBinding, AFlatDaySpansFourPerMilleWidenedToOneTickPerGridRow) {
    struct Case {
        double preClose;
        int digits;
        double half;  // of the price range
    };
    // 300 pixels: 10 price rows, so at least 5 ticks either side.
    const Case cases[] = {{10, 2, 0.05}, {100, 2, 0.4}, {1, 3, 0.005}, {0.5, 6, 0.002}, {0.001, 6, 0.000005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preClose << " at " << c.digits << " decimals");
        // A day without minutes still counts as a day, so SetData succeeds and only close, high
        // and low can shape the range.
        auto data = Minutes(kStock, 240, {0});
        data->m_nPriceDigit = static_cast<uint8_t>(c.digits);
        data->m_fPreClose = static_cast<float>(c.preClose);
        data->m_fHigh = data->m_fLow = static_cast<float>(c.preClose);
        XWMin pane(nullptr);
        Configure(pane, kStock, 240, 1);
        pane.SetDigits(c.digits);
        ASSERT_TRUE(pane.SetData(data.get()));
        Show(pane, CRect(0, 0, 600, 300));
        const XValueRect& range = *pane.GetPriceAxis()->GetValueRect();
        // The tolerance grows with the expected value, since the data holds the close in single
        // precision and the half ranges run from 0.000005 to 0.4.
        EXPECT_NEAR(range.top - c.preClose, c.half, c.half * 1e-5);
        EXPECT_NEAR(c.preClose - range.bottom, c.half, c.half * 1e-5);
    }
}

TEST_F(XWMinBinding, ThreeHundredPixelsGiveTenPriceRowsWithTheCloseDoubled) {
    auto data = Minutes(kStock, 240, {240});
    XWMin pane(nullptr);
    Configure(pane, kStock, 240, 1);
    ASSERT_TRUE(pane.SetData(data.get()));
    Show(pane, CRect(0, 0, 600, 300));
    // The title takes 19 pixels and two thirds of the other 281 go to the price: 187 after
    // rounding down. It ends at 206, and the volume area begins one pixel lower.
    EXPECT_EQ(pane.GetPriceArea().Height(), 187);  // 2 x (300 - 19) / 3
    EXPECT_EQ(pane.GetPriceArea().top, 19);
    const auto& rows = pane.GetPriceAxis()->GetValueLines();
    ASSERT_EQ(rows.size(), 10u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].dotted, 0);
        EXPECT_EQ(rows[i].width, i == 4 ? 2 : 0);
    }
    EXPECT_DOUBLE_EQ(rows[4].value, 10.0);
    EXPECT_EQ(pane.GetVolumeArea().top, pane.GetPriceArea().bottom + 1);
    EXPECT_EQ(pane.GetVolumeArea().bottom, 299);
}

TEST_F(XWMinBinding, MinuteLinesFollowTheMarketAndTheDays) {
    struct Case {
        symbol_info symbol;
        int minutes, days;
        std::vector<std::array<double, 2>> lines;  // position, dotted
    };
    // Positions count minutes from the start of the first day. The step widens as days are added:
    // a single stock day has a line each 30 minutes, solid at 120; two days have one each 60,
    // solid at the day change; with nine days only the eight day changes remain.
    const Case cases[] = {
        {kFutures, 225, 1, {{60, 1}, {120, 1}, {180, 1}}},
        {kFutures, 225, 3, {{225, 0}, {450, 0}}},
        {kStock, 240, 1, {{30, 1}, {60, 1}, {90, 1}, {120, 0}, {150, 1}, {180, 1}, {210, 1}}},
        {kStock, 240, 2, {{60, 1}, {120, 1}, {180, 1}, {240, 0}, {300, 1}, {360, 1}, {420, 1}}},
        {kStock, 240, 9, {{240, 0}, {480, 0}, {720, 0}, {960, 0}, {1200, 0}, {1440, 0}, {1680, 0}, {1920, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.symbol.market) << ": " << c.minutes << " x " << c.days);
        auto data = Minutes(c.symbol, c.minutes, std::vector<int>(static_cast<size_t>(c.days), c.minutes));
        XWMin pane(nullptr);
        Configure(pane, c.symbol, c.minutes, c.days);
        ASSERT_TRUE(pane.SetData(data.get()));
        Show(pane, CRect(0, 0, 600, 300));
        // Price and volume axis must carry the same lines, or the vertical grid would break
        // between the two areas.
        for (XChartMinAxis* axis : {pane.GetPriceAxis(), pane.GetVolumeAxis()}) {
            const auto& lines = axis->GetTimeLines();
            ASSERT_EQ(lines.size(), c.lines.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].position, c.lines[i][0]) << i;
                EXPECT_EQ(lines[i].dotted, c.lines[i][1]) << i;
                EXPECT_EQ(lines[i].width, 1);
            }
        }
    }
}

TEST_F(XWMinBinding, ASettlementMarketLabelsItsOpenInterestOnItsOwnRange) {
    auto data = Minutes(kFutures, 225, {225});
    XWMin pane(nullptr);
    Configure(pane, kFutures, 225, 1);
    ASSERT_TRUE(pane.SetData(data.get()));
    Show(pane, CRect(0, 0, 600, 400));
    const XValueRect& held = *pane.GetOpenInterestCurve()->GetValueRect();
    // Open interest rises by 10 a minute from 5000 to 7240 at minute 224. The range leaves 2 %
    // beyond each end: 7384.8 at the top and 4900 at the bottom.
    EXPECT_DOUBLE_EQ(held.top, 1.02 * (5000 + 10 * 224));
    EXPECT_DOUBLE_EQ(held.bottom, 0.98 * 5000);
    const auto& rows = pane.GetVolumeAxis()->GetValueLines();
    ASSERT_FALSE(rows.empty());
    const int m = static_cast<int>(rows.size());
    EXPECT_DOUBLE_EQ(rows.back().label, held.top);
    // The lowest line lies one step above the bottom, the highest at the top, so m lines divide
    // the range into m steps.
    EXPECT_DOUBLE_EQ(rows.front().label, held.bottom + (held.top - held.bottom) / m);

    // The right-hand labels of the volume axis are in the text colour.
    auto canvas = Canvas(600, 400);
    PrimitiveRecorder log(&canvas->dc);
    pane.DrawContent(&canvas->dc);
    const RECT plot = *pane.GetVolumeAxis()->GetPlotRect();
    int right = 0;
    for (const Primitive& p : Only(log.Primitives(), PrimitiveKind::DrawText))
        if (p.rect.left > plot.right && p.rect.top >= pane.GetVolumeArea().top) {
            EXPECT_EQ(p.text_color, XGetColor(9)) << std::string(p.text.begin(), p.text.end());
            ++right;
        }
    // Without this the test would pass when no label at all was drawn.
    EXPECT_GT(right, 0);
}

TEST_F(XWMinBinding, TheOpeningAuctionSpansItsSeconds) {
    auto data = Minutes(kStock, 240, {240});
    XAucData auction;
    auction.m_openAuction.begin = qen::xtime(9, 15, 0);
    auction.m_openAuction.end = qen::xtime(9, 25, 0);
    auction.m_openAuction.count = 2;
    auction.m_openAuction.times = {qen::xtime(9, 15, 0), qen::xtime(9, 20, 0)};
    // Each buffer needs as many entries as count says, since the times alone do not size them.
    for (auto* b : {&auction.m_openAuction.prices, &auction.m_openAuction.volumes, &auction.m_openAuction.item289})
        b->resize(2);
    auction.m_openAuction.flags.resize(2);
    auction.m_openAuction.prices[0] = 10.1, auction.m_openAuction.prices[1] = 10.2;
    XWMin pane(nullptr);
    Configure(pane, kStock, 240, 1);
    pane.ShowAuction(true);
    pane.SetAuctionWidth(100);
    pane.SetCloseAuctionWidth(52);
    ASSERT_TRUE(pane.SetData(data.get()));
    ASSERT_TRUE(pane.SetAucData(&auction));
    // From 9:15 to 9:25 are 600 seconds, one position each, while the curve holds just the two
    // points recorded.
    EXPECT_EQ(pane.GetAuctionPrice(false)->GetVisibleCount(), 600);
    EXPECT_EQ(pane.GetAuctionVolume(false)->GetVisibleCount(), 600);
    EXPECT_EQ(pane.GetAuctionPrice(false)->GetCount(), 2);
    EXPECT_EQ(pane.GetAuctionPrice(true)->GetCount(), 0) << "no closing auction";
    Show(pane, CRect(0, 0, 800, 300));
    const RECT strip = *pane.GetPriceAxis()->GetLeftBand();
    EXPECT_EQ(strip.right - strip.left, 100);
    // The auction strip sits left of the minutes: the price curve begins where the strip ends.
    EXPECT_EQ(pane.GetPriceCurve()->GetRect().left, strip.right);
    EXPECT_FALSE(pane.SetAucData(nullptr));
    EXPECT_EQ(pane.GetAuctionPrice(false)->GetCount(), 0);
}

TEST_F(XWMinBinding, ColourVolumeColoursTheSticksByTheMinutesMove) {
    auto data = Minutes(kStock, 240, {0});
    XMinData& day = *data->m_vMinData.back();
    // Each minute is compared with the one before: 10.0 after 10.1 falls, the next 10.0 is
    // unchanged, 10.2 rises. The first, 10.1, lies above the previous close of 10 and counts as a
    // rise.
    const double prices[] = {10.1, 10.0, 10.0, 10.2};
    day.m_nCount = 4;
    for (int j = 0; j < 4; ++j) day.m_bufPrice[static_cast<size_t>(j)] = prices[j], day.m_bufVolumeDelta[static_cast<size_t>(j)] = 100;
    for (int colour : {0, 1}) {
        SCOPED_TRACE(colour ? "ColorVolume on" : "ColorVolume off");
        // Set before the pane is made, so the pane meets the setting from its construction on.
        MinConfig().ColorVolume = colour;
        XWMin pane(nullptr);
        Configure(pane, kStock, 240, 1);
        ASSERT_TRUE(pane.SetData(data.get()));
        Show(pane, CRect(0, 0, 52 + 52 + 960, 300));  // four pixels a minute
        auto canvas = Canvas(1064, 300);
        PrimitiveRecorder log(&canvas->dc);
        pane.GetVolumeSticks()->Draw(&canvas->dc);
        std::vector<COLORREF> pens;
        // At four pixels a minute each stick is one line, so the pens come out in minute order,
        // one for each of the four minutes.
        for (const Primitive& p : Only(log.Primitives(), PrimitiveKind::LineTo)) pens.push_back(p.pen.color);
        const std::vector<COLORREF> expected =
            colour ? std::vector<COLORREF>{XGetColor(12), XGetColor(13), XGetColor(14), XGetColor(12)}
                   : std::vector<COLORREF>(4, XGetColor(26));
        EXPECT_EQ(pens, expected);
    }
}

}  // namespace xw_min_binding_test
