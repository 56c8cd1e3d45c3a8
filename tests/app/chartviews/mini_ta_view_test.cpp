// The small K-line view in the page tests' world over bars made in memory: bar slots and first
// bar, zoom steps, one deferred calculation for many refreshes, the formula message, the index
// variant and the double click that opens the full K-line page.
#include "app/chartviews/mini_ta_view.h"

#include "app/charts/ta_study.h"
#include "dmc/QuoApi.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/chartviews/ta_view_world.h"

namespace mini_ta_view_test {

using ta_view_test::MemoryBars;

const symbol_info kStock{1, "600000"};

// Tests build their view through MakeMini and then steer or inspect it through `data`, which the
// view reads its bars from.
class MiniTAViewWorld : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        ASSERT_TRUE(ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR));
    }

    // A 194×300 small chart (48 bar slots) of kSymbol whose reads hold every one of `bars` bars.
    template <class View = CMiniTAView>
    View* MakeMini(int bars, const symbol_info& symbol = kStock)
    {
        // A call makes a new frame and new bars, so after several calls in one test `frame` and
        // `data` belong to the latest view.
        frame = MakeFrame(CSize(600, 400));
        auto* view = CreateViewOf<View>(frame, CRect(0, 0, 194, 300));
        if (!view) return nullptr;
        data.reset(new MemoryBars);
        data->available = bars;
        data->bonus = 100000;
        // The memory bars go in before the symbol is set and the data requested, so that those
        // reads already reach them.
        view->ReplaceTAData(data);
        view->ChangeSymbol(symbol);
        view->RequestData(false);
        // The calculation is deferred to the message queue. Without pumping here, a test would
        // start with it still pending and count it as its own.
        qen::winui::testing::Pump();
        return view;
    }

    page_test::TestFrame* frame = nullptr;
    // Shared with the view, so a test can look at the recorded reads and memoryReads after the
    // view has used them.
    boost::shared_ptr<MemoryBars> data;
};

TEST_F(MiniTAViewWorld, FewBarsShrinkTheSlotsAndManyBarsLeaveFourEmptySlots)
{
    struct Case {
        int bars, slots, first;
    };
    // With 1000 bars the four empty slots make 1004 positions, and 1004 - 48 = 956 is the first
    // one shown. Ten bars need just 12 slots, and no bars at all still leave 8.
    const Case cases[] = {{10, 12, 0}, {1000, 48, 956}, {0, 8, 0}};
    for (const Case& c : cases) {
        CMiniTAView* view = MakeMini(c.bars);
        ASSERT_NE(view, nullptr);
        // The view's own count stays at 48 in all three cases; the panes alone shrink their slots.
        ASSERT_EQ(view->GetVisibleCount(), 48) << c.bars;
        for (int pane = 0; pane < 2; ++pane) {
            EXPECT_EQ(view->GetPane(pane).GetVisibleCount(), c.slots) << c.bars;
            EXPECT_EQ(view->GetPane(pane).GetFirstIndex(), c.first) << c.bars;
        }
    }
}

TEST(MiniTAViewZoom, StepsInStopAtEightAndStepsOutUseSinglePrecisionFactors)
{
    std::vector<int> in{48};
    // Each result is fed back in, so truncation carries over from step to step. The last step
    // starts from 8 and must stay there.
    for (int i = 0; i < 5; ++i) in.push_back(CMiniTAView::ZoomedInCount(in.back()));
    EXPECT_EQ(in, (std::vector<int>{48, 28, 16, 9, 8, 8}));
    // The float 1.4f lies slightly below 1.4, so 100 gives 139.99… and truncates to 139, and 3000
    // gives 4199. Above 3000 the step is smaller, with 3001 going to 3901. The minimum of 8 holds
    // here too: 5 would give 7 and is raised to 8.
    const std::pair<int, int> out[] = {{48, 67}, {100, 139}, {3000, 4199}, {3001, 3901}, {5, 8}};
    for (const auto& [from, to] : out) EXPECT_EQ(CMiniTAView::ZoomedOutCount(from), to) << from;
}

TEST_F(MiniTAViewWorld, ZoomingTheViewChangesBothPanesAndReadsMoreWhenShort)
{
    CMiniTAView* view = MakeMini(100);
    ASSERT_NE(view, nullptr);
    view->ZoomIn();
    EXPECT_EQ(view->GetPane(0).GetVisibleCount(), 28);
    EXPECT_EQ(view->GetPane(1).GetVisibleCount(), 28);
    // The 100 bars and four empty slots make 104 positions, so a window of 28 starts at 76.
    EXPECT_EQ(view->GetPane(0).GetFirstIndex(), 104 - 28);
    // Clearing the log drops the reads made while the view was built, leaving those caused by
    // zooming out.
    data->reads.clear();
    for (int i = 0; i < 5; ++i) view->ZoomOut();  // 28, 39, 54, 75, 104 (held), then 145: read
    EXPECT_EQ(view->GetVisibleCount(), 145);
    EXPECT_EQ(data->reads, (std::vector<std::pair<int, int>>{{265, 1}}));
}

TEST_F(MiniTAViewWorld, TenRefreshesBeforeTheQueueRunsCostOneCalculation)
{
    CMiniTAView* view = MakeMini(200);
    ASSERT_NE(view, nullptr);
    // MakeMini has already pumped the queue, so this baseline includes the first calculation.
    const int before = view->GetCalculations();
    for (int i = 0; i < 10; ++i) view->OnStaMemoryEvent(nullptr);
    EXPECT_EQ(view->GetCalculations(), before);
    qen::winui::testing::Pump();
    EXPECT_EQ(view->GetCalculations(), before + 1);
    // The memory reads are not merged: ten refreshes make ten reads but share one calculation.
    EXPECT_EQ(data->memoryReads, 10);
}

TEST_F(MiniTAViewWorld, ASubChartFormulaReplacesTheSubPaneWhateverTheWindow)
{
    CMiniTAView* view = MakeMini(200);
    ASSERT_NE(view, nullptr);
    // MACD is asked for in window 0 yet ends up in the second place, with MA still in the first.
    // The unknown name that follows changes neither.
    view->ShowFormula("MACD", 0);
    view->ShowFormula("NO SUCH FORMULA", 1);
    // The old entry must be gone afterwards, which shows that GetFormulaNames replaces the list
    // and does not append to it.
    std::vector<std::string> names{"left over"};
    view->GetFormulaNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"MA", "MACD"}));
}

TEST_F(MiniTAViewWorld, TheIndexVariantChartsTheMainIndexOfAStock)
{
    CIndexMiniTAView* view = MakeMini<CIndexMiniTAView>(200);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewType(), 20);
    EXPECT_EQ(view->GetCurrentSymbol(), QuoApi::GetSymbolMainIndex(kStock));
    const symbol_info index = QuoApi::GetSymbolMainIndex(kStock);
    view->ChangeSymbol(kStock);
    EXPECT_EQ(view->GetCurrentSymbol(), index);
}

TEST_F(MiniTAViewWorld, DoubleClickOpensTheKLinePageWithPeriodAndAdjustment)
{
    CMiniTAView* view = MakeMini(200);
    ASSERT_NE(view, nullptr);
    view->ChangeHistoryType(5);
    // Messages delivered while the view was being built and its period changed are dropped, so the
    // four counted below come from the double click.
    frame->Forget();
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 50));
    qen::winui::testing::Pump();
    std::vector<std::pair<int, std::string>> got;
    for (const page_test::Delivered& d : frame->delivered) got.emplace_back(d.code, d.first);
    ASSERT_EQ(got.size(), 4u);
    // The order matters: the command 4403 comes first, followed by the messages with codes 5, 6
    // and 9.
    EXPECT_EQ(got[0], (std::pair<int, std::string>{1, "4403"}));
    EXPECT_EQ(got[1].first, 5);
    EXPECT_EQ(got[2].first, 6);
    EXPECT_EQ(got[3], (std::pair<int, std::string>{9, "0"}));
}

}  // namespace mini_ta_view_test
