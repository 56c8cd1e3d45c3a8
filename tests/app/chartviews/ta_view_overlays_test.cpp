// The K-line view's overlaid symbols, overlaid formulas, cross-period taggings and the drawings
// other frames announce.
#include "app/charts/chart_board.h"
#include "app/charts/draw_data.h"
#include "app/charts/draw_manager.h"
#include "app/charts/ta_study.h"
#include "app/formulas/calc/asyn_calc.h"
#include "app/pages/view_dialogs.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <gtest/gtest.h>

namespace ta_view_test {
namespace {

// The one calculator instance these tests share. Tasks queued by one test would still answer the
// checks of the next, so the fixture empties it on both sides of a test.
TAF_AsynCalcTagging& Calculator() { return page_test::single<TAF_AsynCalcTagging>(); }

class TAViewOverlays : public TAViewWorld {
protected:
    void SetUp() override
    {
        TAViewWorld::SetUp();
        // A failed assertion here returns from SetUp before the tasks are cleared. gtest then
        // skips the test body but still runs TearDown, which clears them.
        ASSERT_TRUE(ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR));
        Calculator().RemoveAllTasks();
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp: the tasks go while the base fixture's views and data
        // still stand.
        Calculator().RemoveAllTasks();
        TAViewWorld::TearDown();
    }

    // The tagging calculator holds an active task for the view's symbol of that period, formula
    // and ex-rights mode.
    bool Queued(unsigned short period, const std::string& formula, uint8_t mode) const
    {
        TAF_CalcRequest request;
        // The symbol is read from the view at the time of the call, so after OpenSymbol this asks
        // about the new symbol; a check on the old one has to build its own request.
        request.symbol = view->GetCurrentSymbol();
        request.formula = formula;
        request.kind = kCalcTagging;
        request.period = period;
        // The mode is part of what a task is matched by: after a change from mode 1 to mode 0 the
        // same period and formula answer false for 1 and true for 0.
        request.divMode = DividenMode{mode, {}};
        // These two only receive the output; the check rests on the return value alone.
        uint8_t lines = 0;
        std::vector<TAF_TaggingResult> results;
        return Calculator().GetTaggingResult(request, lines, results);
    }
};

TEST_F(TAViewOverlays, AtMostThreeDistinctOverlaySymbols)
{
    ASSERT_TRUE(MakeView(200));
    EXPECT_TRUE(view->AddOverlapSymbol({1, "600001"}));
    EXPECT_FALSE(view->AddOverlapSymbol({1, "600001"}));
    // The list holds the boxes raised so far, so this also shows that the first, accepted symbol
    // raised none.
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"该品种已经是叠加品种，请继续选择其他品种进行添加！"});
    EXPECT_TRUE(view->AddOverlapSymbol({1, "600002"}));
    EXPECT_TRUE(view->AddOverlapSymbol({2, "000001"}));
    // Emptied so that the next comparison counts the refusals at the limit and not the earlier
    // duplicate.
    boxes.clear();
    EXPECT_FALSE(view->AddOverlapSymbol({2, "000002"}));
    view->AddOverlap();  // the command refuses before the picker
    // Two equal texts are expected, one from AddOverlapSymbol and one from the AddOverlap command.
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>(2, L"已经超过最大叠加品种数量，不能继续添加！"));
    EXPECT_EQ(view->GetOverlapCount(), 3);
    // Slots count from 0 in the order of adding, so slot 2 is the third symbol; the refused fourth
    // has not overwritten it.
    EXPECT_EQ(view->GetOverlapSymbol(2), (symbol_info{2, "000001"}));

    view->ClearOverlaps();
    EXPECT_EQ(view->GetOverlapCount(), 0);
    EXPECT_TRUE(view->AddOverlapSymbol({1, "600001"})) << "the slots are free again";
}

// An overlay gets its history from the main data's first bar; without bars it waits.
TEST_F(TAViewOverlays, AnOverlayIsReadFromTheFirstBarsDate)
{
    ASSERT_TRUE(MakeView(200));
    ASSERT_TRUE(view->AddOverlapSymbol({1, "600001"}));
    boost::shared_ptr<MemoryBars> overlay(new MemoryBars);
    // Slot 0 is the symbol just added. Its data source is exchanged for bars in memory that record
    // the reads by date, which makes the request visible to the test.
    view->ReplaceOverlapData(0, overlay);
    view->RequestData(true);
    ASSERT_EQ(overlay->dateReads.size(), 1u);
    EXPECT_EQ(overlay->dateReads[0].first, data->GetHisDatetime(0).get_date());
    // The test sets no symbol on the replacement, so the one found here was given to it by the
    // view.
    EXPECT_EQ(overlay->m_symbol, (symbol_info{1, "600001"}));
}

TEST_F(TAViewOverlays, AnEditedFormulaLeavesAllOverlaysOfItsPane)
{
    ASSERT_TRUE(MakeView(200));
    XWTAStudy* pane = view->GetPane(1);
    // KDJ, the formula edited below, is the middle one of three, so both a lost overlay and a
    // changed order would show in the comparison.
    for (const char* name : {"MACD", "KDJ", "BOLL"}) pane->AddOverlayFormula(name);
    std::vector<std::string> before;
    pane->GetOverlayFormulaNames(before);
    // Without this check two empty lists would compare equal at the end and prove nothing.
    ASSERT_EQ(before.size(), 3u) << "three formulas overlaid";
    view->OnFormulaChanged("KDJ");
    std::vector<std::string> after;
    pane->GetOverlayFormulaNames(after);
    EXPECT_EQ(after, before);
}

TEST_F(TAViewOverlays, TaggingsAreUniqueAndAtMostFive)
{
    ASSERT_TRUE(MakeView(200));
    // Period 0 and an empty formula name are both invalid and are turned down without a box,
    // unlike the duplicate and the sixth tagging below.
    EXPECT_FALSE(view->AddTagging(0, "MACD"));
    EXPECT_FALSE(view->AddTagging(5, ""));
    EXPECT_TRUE(BoxTexts().empty()) << "refused silently";
    EXPECT_TRUE(view->AddTagging(5, "MACD"));
    EXPECT_FALSE(view->AddTagging(5, "MACD"));
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"标注指标已经添加，请添加其他指标。"});
    // A tagging is identified by period and formula together, so MACD may be added again under
    // other periods. These four and the one of period 5 make up the limit of five.
    for (const unsigned short period : {2, 3, 4, 101}) EXPECT_TRUE(view->AddTagging(period, "MACD")) << period;
    boxes.clear();
    // Period and formula are both new here, so only the limit can be the reason for the refusal.
    EXPECT_FALSE(view->AddTagging(102, "KDJ"));
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"标注指标最多支持5个，已超出最大值限制！"});
    EXPECT_EQ(view->GetTaggingStudies().size(), 5u);
    EXPECT_TRUE(Queued(101, "MACD", 1));

    // Clearing has to do two things: empty the view's list and let go of the calculator's tasks,
    // which would otherwise go on for taggings nobody shows.
    view->ClearTaggings();
    EXPECT_TRUE(view->GetTaggingStudies().empty());
    EXPECT_FALSE(Queued(101, "MACD", 1)) << "the calculation is parked";
}

TEST_F(TAViewOverlays, TaggingsFollowPeriodModeAndSymbol)
{
    ASSERT_TRUE(MakeView(200));
    for (const unsigned short period : {2, 101, 1001}) ASSERT_TRUE(view->AddTagging(period, "MACD"));
    // Adding the taggings queued their tasks already. They are dropped so that the tasks found
    // next can only come from the change of period.
    Calculator().RemoveAllTasks();

    view->OnHistoryType(102);
    for (const unsigned short period : {2, 101, 1001}) EXPECT_TRUE(Queued(period, "MACD", 1)) << "their own period " << period;
    // The view's own new period is not a tagging's period, so no task may appear for it.
    EXPECT_FALSE(Queued(102, "MACD", 1));

    view->OnDividenMode(DividenMode{0, {}});
    for (const unsigned short period : {2, 101, 1001}) {
        EXPECT_FALSE(Queued(period, "MACD", 1)) << "the old mode's task is removed";
        EXPECT_TRUE(Queued(period, "MACD", 0));
    }

    // Kept before OpenSymbol, after which the view reports the new symbol.
    const symbol_info old = view->GetCurrentSymbol();
    view->OpenSymbol({1, "600009"});
    view->RequestData(true);
    TAF_CalcRequest request;
    request.symbol = old;
    request.formula = "MACD";
    request.kind = kCalcTagging;
    request.period = 2;
    uint8_t lines = 0;
    std::vector<TAF_TaggingResult> results;
    EXPECT_FALSE(Calculator().GetTaggingResult(request, lines, results)) << "the old symbol's tasks are parked";
    // Mode 0 still holds from the change above, so the new symbol's tasks are looked up under it.
    EXPECT_TRUE(Queued(2, "MACD", 0)) << "the new symbol's are queued";
}

TEST_F(TAViewOverlays, TwoViewsOfOneSymbolHoldTheirTaggingsApart)
{
    CTAView* first = MakeView(200);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->AddTagging(2, "MACD"));
    CTAView* second = MakeView(200);
    ASSERT_TRUE(second);
    // The precondition of the test: with the same symbol, period, formula and mode both views need
    // one and the same task.
    ASSERT_EQ(second->GetCurrentSymbol(), first->GetCurrentSymbol());
    ASSERT_TRUE(second->AddTagging(2, "MACD"));
    // Only the first view lets go of the task. If clearing parked it regardless of other holders,
    // the second view's tagging would stop being calculated.
    first->ClearTaggings();
    EXPECT_TRUE(Queued(2, "MACD", 1)) << "the second view's tagging goes on";
    second->ClearTaggings();
    EXPECT_FALSE(Queued(2, "MACD", 1)) << "parked once no view holds it";
}

TEST_F(TAViewOverlays, TheTaggingPickerAddsWhatItReturns)
{
    ASSERT_TRUE(MakeView(200));
    // Takes the place of the dialog: the choice goes out through the two references, and true
    // stands for OK.
    GetViewDialogs().chooseTagging = [](CWnd*, unsigned short& period, std::string& formula) {
        period = 3;
        formula = "KDJ";
        return true;
    };
    view->SelectTagging();
    // The hook lives outside the view and would otherwise answer the pickers of later tests too.
    GetViewDialogs().chooseTagging = nullptr;
    EXPECT_EQ(view->GetTaggingHisTypes(), std::vector<unsigned short>{3});
    EXPECT_EQ(view->GetTaggingStudies(), std::vector<std::string>{"KDJ"});
}

// The parameters of tagging n (39111 + n): their OK queues every tagging of that formula again,
// each with its own period; Cancel queues nothing.
TEST_F(TAViewOverlays, TaggingParametersOkQueuesThatFormulasTaggingsAgain)
{
    ASSERT_TRUE(MakeView(200));
    ASSERT_TRUE(view->AddTagging(5, "MACD"));
    ASSERT_TRUE(view->AddTagging(101, "KDJ"));
    ASSERT_TRUE(view->AddTagging(2, "MACD"));
    // Taggings count from 0 in the order of adding: 39111 is the first, MACD of period 5, so OK
    // there must queue MACD for periods 5 and 2 but not KDJ; 39112 is the second, KDJ of period
    // 101.
    const struct {
        UINT command;
        UINT answer;
        bool macd, kdj;
    } cases[] = {
        {39111, IDOK, true, false},
        {39112, IDOK, false, true},
        {39111, IDCANCEL, false, false},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so a task found afterwards was queued by this command and not by
        // AddTagging or the case before.
        Calculator().RemoveAllTasks();
        int dialogs = 0;
        // The command blocks in the dialog's modal loop, so the answer has to be given from inside
        // it: the hook sends the dialog its OK or Cancel.
        qen::winui::testing::OnModalLoop([&](CWnd* d) {
            ++dialogs;
            d->SendMessage(WM_COMMAND, c.answer, 0);
        });
        EXPECT_EQ(view->OnCommand(c.command), 1) << c.command;
        // The hook holds a reference to the local counter and must be gone before the counter is.
        qen::winui::testing::OnModalLoop({});
        // Without this the Cancel case would also pass if no dialog had opened at all.
        EXPECT_EQ(dialogs, 1) << c.command;
        EXPECT_EQ(Queued(5, "MACD", 1), c.macd) << c.command << " " << c.answer;
        EXPECT_EQ(Queued(2, "MACD", 1), c.macd) << c.command << " " << c.answer;
        EXPECT_EQ(Queued(101, "KDJ", 1), c.kdj) << c.command << " " << c.answer;
    }
}

// Drawings announced by another frame: the main pane is reloaded whole, never appended twice.
TEST_F(TAViewOverlays, AnnouncedDrawingsReplaceTheMainPanesCopies)
{
    ASSERT_TRUE(MakeView(200));
    auto& store = page_test::single<XDrawManager>();
    std::shared_ptr<XDrawData> shared;
    // The pointer leads to the store's own drawings, so the assignments below change what the view
    // reads on an announcement.
    ASSERT_TRUE(store.GetAnySymbolDrawData(shared));
    XDrawRecord line;
    line.type = 26;
    shared->AssignRecords({line}, false);
    shared->AssignStyles({XDrawStyle{}}, false);
    const auto count = [this] {
        std::vector<XDrawRecord> records;
        view->GetPane(0)->GetBoard()->GetRecords(records);
        return static_cast<int>(records.size());
    };
    view->ShowStudy(view->GetCurrentSymbol(), 101, "");
    const int once = count();
    // At least the line put in the store; the exact number serves as the reference for the later
    // counts.
    EXPECT_GE(once, 1);
    view->ShowStudy(view->GetCurrentSymbol(), 101, "VOL");
    view->ShowStudy(view->GetCurrentSymbol(), 101, "NOSUCH");
    EXPECT_EQ(count(), once);
    // The store now holds one line more than the pane shows. A reload would therefore change the
    // count, which makes the unchanged count below meaningful.
    shared->AssignRecords({line, line}, false);
    view->ShowStudy({1, "600001"}, 101, "");
    EXPECT_EQ(count(), once) << "another symbol changes nothing";
    // The store outlives the test, so its drawings are emptied again.
    shared->AssignRecords({}, false);
    shared->AssignStyles({}, false);
}

}  // namespace
}  // namespace ta_view_test
