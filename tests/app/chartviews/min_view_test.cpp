// The intraday view in the page tests' world over a quote installation of the fixture's stock and
// futures markets: its bottom bar by symbol class, the layout of its panes, and the sub-pane over
// the minutes.
#include "app/charts/chart_color.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/xw_min.h"
#include "app/charts/ta_study.h"
#include "app/charts/xw_min_study.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "data/xmincontext.h"
#include "data/xtadata.h"
#include "platform/winui/primitive_log.h"
#include "tests/app/chartviews/min_view_world.h"
#include "tests/app/charts/xw_min_fixture.h"
#include "tests/platform/winui/gui_fixture.h"

#include <map>

using namespace min_view_test;

namespace {

TEST_F(MinViewWorld, BottomBarHoldsTheEntrySetOfTheSymbolClass)
{
    struct Case {
        symbol_info symbol;
        std::vector<int> entries;
    };
    // One view goes through all three classes in turn, so entries left from the class before would
    // show as extra ids. The comparison covers the order of the entries as well as their presence.
    const Case cases[] = {
        {kFutures, {9, 1, 3}},
        {kIndex, {9, 2, 3, 7, 8}},
        {kStock, {9, 1, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        view->ApplySymbol(c.symbol);
        EXPECT_EQ(BarIds(), c.entries) << c.symbol.code;
    }
}

TEST_F(MinViewWorld, SwitchingTheSymbolClassCarriesTheKindOver)
{
    struct Case {
        symbol_info from;
        int kind;
        symbol_info to;
        int kindAfter;
        int selectedAfter;
    };
    // Volume ratio has id 4, which the futures bar {9, 1, 3} lacks; the kind stays and Selected()
    // gives 0 because no entry is checked. Volume and amount are instead exchanged for one another
    // when going to an index or from an index to futures.
    const Case cases[] = {
        {kStock, CMinView::kVolumeRatio, kFutures, CMinView::kVolumeRatio, 0},  // kept, nothing selected
        {kStock, CMinView::kVolume, kIndex, CMinView::kAmount, CMinView::kAmount},
        {kIndex, CMinView::kAmount, kFutures, CMinView::kVolume, CMinView::kVolume},
    };
    for (const Case& c : cases) {
        view->ApplySymbol(c.from);
        view->OnQuickBarCommand(c.kind);
        view->ApplySymbol(c.to);
        EXPECT_EQ(view->GetStudyKind(), c.kindAfter) << c.from.code << " -> " << c.to.code;
        EXPECT_EQ(Selected(), c.selectedAfter) << c.from.code << " -> " << c.to.code;
        // Going back to the stock and to volume gives the next case the same starting point,
        // whatever kind this one ended with.
        view->ApplySymbol(kStock);
        view->OnQuickBarCommand(CMinView::kVolume);
    }
}

TEST_F(MinViewWorld, LayoutPlacesTheSubPaneAQuarterAboveTheTimeAxis)
{
    view->ApplySymbol(kStock);
    view->OnQuickBarCommand(CMinView::kVolume);
    EXPECT_EQ(view->GetPriceRect(), CRect(0, 16, 800, 566));
    EXPECT_EQ(view->GetTimeRect(), CRect(0, 567, 800, 583));
    // Volume has no sub-pane of its own. The sub rectangle then equals the time axis, and the
    // price pane reaches down to 566.
    EXPECT_EQ(view->GetSubRect(), view->GetTimeRect());

    for (const int kind : {3, 4, 5}) {
        view->OnQuickBarCommand(kind);
        // The quarter is taken from the bottom edge 566, not from the pane's height of 550.
        // Integer division gives 566 / 4 = 141, so the sub-pane starts at 425 and the price pane
        // ends at 424, one pixel above it.
        EXPECT_EQ(view->GetSubRect(), CRect(0, 566 - 566 / 4, 800, 566)) << kind;
        EXPECT_EQ(view->GetPriceRect().bottom, view->GetSubRect().top - 1) << kind;
        // Kind 3 shows the indicator pane, while 4 and 5 show the statistics pane; the two are
        // never visible together in these cases.
        EXPECT_EQ(view->GetIndicatorPane().IsVisible(), kind == 3) << kind;
        EXPECT_EQ(view->GetStatPane().IsVisible(), kind != 3) << kind;
    }
}

TEST_F(MinViewWorld, IndicatorSubPaneTakesEachDayAtItsSlotAndNeverMoreThanADay)
{
    view->ApplySymbol(kStock);
    const int perDay = view->GetMinutesPerDay();
    // An older day with longer trading hours than today, then a full day, then today's first 30.
    view->ReplaceMinContext(xw_min_test::Minutes(kStock, perDay, {perDay + 60, perDay, 30}));
    view->OnQuickBarCommand(CMinView::kIndicator);
    boost::shared_ptr<XTAData> data = view->GetIndicatorPane().GetTAData();
    ASSERT_TRUE(data);
    // The 60 extra minutes of the oldest day are dropped. With 240 minutes a day, for example, the
    // input of 300 + 240 + 30 minutes would give 240 + 240 + 30 = 510 values.
    ASSERT_EQ(data->GetSize(), 2 * perDay + 30);
    // The last slot of the oldest day holds its minute perDay - 1, so the surplus is cut from the
    // end of that day. The next two checks show that the following days begin at perDay and 2 *
    // perDay, not shifted by the surplus.
    EXPECT_DOUBLE_EQ(data->m_bufClose[perDay - 1], xw_min_test::MinutePrice(10.0, 0, perDay - 1));
    EXPECT_DOUBLE_EQ(data->m_bufClose[perDay], xw_min_test::MinutePrice(10.0, 1, 0));
    EXPECT_DOUBLE_EQ(data->m_bufClose[2 * perDay + 29], xw_min_test::MinutePrice(10.0, 2, 29));
}

TEST_F(MinViewWorld, IndustryIndexOverlayWithoutIndustryBlockIsRefusedWithAMessage)
{
    view->ApplySymbol(kStock);
    view->AddIndexOverlay(CMinView::kIndustryIndex);
    EXPECT_EQ(view->GetOverlayCount(), 0);
    // This stops the test when there is no box, because front() on an empty container is
    // undefined.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, L"没找到相应的叠加品种！");
}

TEST_F(MinViewWorld, BottomBarClickSelectsTheSubChart)
{
    view->ApplySymbol(kStock);
    // The message is created with new and handed back through Release, not delete, after the view
    // has handled it.
    auto* click = new XMessage(XWQuickBar::kCommandMessage);
    // The command travels as an unsigned long parameter named "Command". Its value 4 is the bar
    // entry for volume ratio, so this takes the message route to what other tests do by calling
    // OnQuickBarCommand directly.
    click->AddParam(std::make_shared<XMsgParamULong>("Command", 4ul));
    view->OnMessage(click);
    click->Release();
    EXPECT_EQ(view->GetStudyKind(), CMinView::kVolumeRatio);
    EXPECT_TRUE(view->GetStatPane().IsVisible());
}

}  // namespace

namespace {

TEST_F(MinViewWorld, AuctionShowsOneDayWithItsStripsAndMoreDaysHideThem)
{
    struct Case {
        symbol_info symbol;
        int entryAfter;
    };
    for (const Case& c : {Case{kStock, CMinView::kVolume}, Case{kIndex, CMinView::kAmount}}) {
        view->ApplySymbol(c.symbol);
        // The index passes this check because SetUp switches on the auction flag of section 0x0101
        // before the installation is written.
        ASSERT_TRUE(QuoApi::SymbolSupportAuction(c.symbol)) << c.symbol.code;
        // Starting from five days makes the fall to one day below an effect of choosing the
        // auction.
        view->SetDays(5);
        view->OnQuickBarCommand(CMinView::kAuction);
        EXPECT_EQ(view->GetDays(), 1) << c.symbol.code;
        EXPECT_TRUE(view->IsAuctionShown()) << c.symbol.code;
        // While the auction is shown the time axis runs from 100 to 748 instead of 0 to 800,
        // giving up 100 pixels on the left and 52 on the right.
        EXPECT_EQ(view->GetTimeRect(), CRect(100, 567, 748, 583)) << c.symbol.code;

        // This command sets three days, which ends the auction display. The kind then falls back
        // to the default of the symbol class, volume for the stock and amount for the index, and
        // the axis gets its full width back.
        view->OnCommand(6553);
        EXPECT_EQ(view->GetDays(), 3) << c.symbol.code;
        EXPECT_FALSE(view->IsAuctionShown()) << c.symbol.code;
        EXPECT_EQ(view->GetStudyKind(), c.entryAfter) << c.symbol.code;
        EXPECT_EQ(Selected(), c.entryAfter) << c.symbol.code;
        EXPECT_EQ(view->GetTimeRect(), CRect(0, 567, 800, 583)) << c.symbol.code;
    }
}

TEST_F(MinViewWorld, ThePriceAxisColoursPricesByThePreviousCloseAndShowsTheirChangeOnTheRight)
{
    // Three rows around a previous close of 10.00, as the pane lays them out.
    XChartMinAxis* axis = view->GetPricePane().GetPriceAxis();
    axis->SetRect(CRect(0, 0, 400, 210));
    axis->SetValueRect(XValueRect(0, 11, 0, 9));
    // The reference is the base for both the colours and the percentages. For 9.5 the change is
    // (9.5 - 10) / 10 = -5.00%.
    axis->SetReference(10);
    axis->ClearValueLines();
    for (double v : {9.5, 10.0, 10.5}) axis->AddValueLine(v, v, 0, 0);
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    MemoryBitmap canvas(&screen, 400, 210);
    // One map can hold both sides of the axis because the price texts and the percentage texts
    // differ.
    std::map<std::wstring, COLORREF> labels;
    {
        qen::winui::testing::PrimitiveRecorder log(&canvas.dc);
        axis->DrawLabels(&canvas.dc);
        for (const qen::winui::testing::Primitive& p : log.Primitives())
            if (!p.text.empty()) labels[p.text] = p.text_color;
    }
    const struct {
        const wchar_t *price, *change;
        int colour;
    } rows[] = {{L"9.50", L"-5.00%", 13}, {L"10.00", L"0.00%", 14}, {L"10.50", L"5.00%", 12}};
    // A price below the reference takes colour 13, an equal one 14 and a higher one 12. The change
    // label on the right has the same colour as its price on the left.
    for (const auto& row : rows) {
        // Presence is tested first because operator[] would insert a zero colour for a missing
        // label and hide the real cause of the failure.
        ASSERT_TRUE(labels.count(row.price)) << "left label " << XStr::UNC2ASC(CString(row.price));
        EXPECT_EQ(labels[row.price], XGetColor(row.colour)) << XStr::UNC2ASC(CString(row.price));
        ASSERT_TRUE(labels.count(row.change)) << "right label " << XStr::UNC2ASC(CString(row.change));
        EXPECT_EQ(labels[row.change], XGetColor(row.colour)) << XStr::UNC2ASC(CString(row.change));
    }
    ::ReleaseDC(nullptr, screen.Detach());
}

TEST_F(MinViewWorld, ASecondMainIndexOverlayIsSilentlyRefused)
{
    view->ApplySymbol(kStock);
    // The stock must have a main index; otherwise the additions below would say nothing about a
    // second one.
    ASSERT_FALSE(QuoApi::GetSymbolMainIndex(kStock) == symbol_info{});
    view->AddIndexOverlay(CMinView::kMainIndex);
    view->AddIndexOverlay(CMinView::kMainIndex);
    EXPECT_EQ(view->GetOverlayCount(), 1);
    // This refusal gives no message, unlike the missing industry index, which opens a box.
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
