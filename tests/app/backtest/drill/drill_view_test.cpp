// A training run in the K-line training view over day bars held locally: the set-up dialog
// answered by the test, the bars revealed one at a time, trading between bars, autoplay on the
// view's timer, the hidden symbol, and the failures that must not start a run.
#include "app/charts/pane_quick_bar.h"
#include "app/backtest/drill/drill_ctrl_view.h"
#include "app/backtest/drill/drill_init_dlg.h"
#include "app/backtest/drill/drill_trade_dlg.h"
#include "app/backtest/drill/drill_ta_view.h"
#include "app/backtest/drill_tadata.h"
#include "app/backtest/sim_trade_api.h"
#include "app/charts/ta_study.h"
#include "app/config/config.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/primitive_log.h"
#include "quote/module/q_events.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/app/backtest/backtest_world.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace backtest_test {
namespace {

using namespace qen::winui::testing;

// Bar i closes at 10 + i, from 10 on days[0] to 29 on days[19], so a price tells which bar it came
// from.
constexpr int kBars = 20;

// Runs the real view and its panel over stored day bars. Start answers the set-up dialog that the
// panel's start command opens; after that the tests send the panel's commands and compare three
// things that must agree: the bars the view reveals, the date and quote of the engine, and the
// book of the panel's account.
class DrillView : public BacktestWorld {
protected:
    void SetUp() override {
        BacktestWorld::SetUp();
        AnswerMessageBoxes([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        days = kline_test::weekdays_before(20240315, kBars);
        stock = Stocks().at(0);
        std::vector<Bar> bars;
        for (int i = 0; i < kBars; ++i) bars.push_back(flat(days[static_cast<size_t>(i)], 10.0 + i));
        GiveBars(stock, bars);
        // A run over the current symbol takes it from the symbol manager, which is process-wide,
        // so each test begins by naming its own.
        Symbols().SetCurrentSymbol(stock);
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP, 0, 0, 1000, 600, nullptr, nullptr));
        view = new CDrillTAView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 600), &parent, 0xE801));
        Pump();
        panel = view->GetPanel();
    }
    void TearDown() override {
        // A view frees itself with its window.
        if (view) view->DestroyWindow();
        // The view has to go first: destroying the parent would destroy its child windows as well
        // and leave `view` pointing at a freed object.
        parent.DestroyWindow();
        ResetHooks();
        BacktestWorld::TearDown();
    }
    static CSymbolManager& Symbols() { return boost::serialization::singleton<CSymbolManager>::get_mutable_instance(); }

    // Answers the set-up dialog: the symbol range, the hide flag and, when given, the first day.
    void Start(int range, bool hide, uint32_t firstDay = 0, int count = kBars, int capital = 100) {
        OnModalLoop([&](CWnd* shown) {
            // The cast holds because the start command below opens the set-up dialog and no other
            // is expected while this hook is set.
            auto* dlg = static_cast<CDrillInitDlg*>(shown);
            // A range that is neither stocks nor futures selects the current symbol.
            dlg->CheckRadioButton(CDrillInitDlg::kRandomStock, CDrillInitDlg::kRandomFutures,
                                  range == CDrillInitDlg::kRangeStocks    ? CDrillInitDlg::kRandomStock
                                  : range == CDrillInitDlg::kRangeFutures ? CDrillInitDlg::kRandomFutures
                                                                          : CDrillInitDlg::kCurrentSymbol);
            dlg->CheckDlgButton(CDrillInitDlg::kHideName, hide ? BST_CHECKED : BST_UNCHECKED);
            dlg->SetDlgItemInt(CDrillInitDlg::kBarCount, static_cast<UINT>(count));
            // TRUE writes the number as signed, so a capital of -5 reaches the dialog as "-5" and
            // not as a huge positive number.
            dlg->SetDlgItemInt(CDrillInitDlg::kCapital, static_cast<UINT>(capital), TRUE);
            if (firstDay) {
                dlg->CheckRadioButton(CDrillInitDlg::kAutoRange, CDrillInitDlg::kFromDate, CDrillInitDlg::kFromDate);
                const qen::xdate d(firstDay);
                SYSTEMTIME st{};
                st.wYear = d.get_year();
                st.wMonth = d.get_month();
                st.wDay = d.get_day();
                st.wHour = 12;
                static_cast<CDateTimeCtrl*>(dlg->GetDlgItem(CDrillInitDlg::kStartDate))->SetTime(&st);
            }
            dlg->SendMessage(WM_COMMAND, IDOK, 0);
        });
        // The dialog is modal, so when this returns the run has either started or been refused
        // with a message, and the tests can check at once.
        panel->OnCommand(CDrillCtrlView::kStart);
        OnModalLoop(nullptr);
    }
    // The number of bars revealed so far; GetTotal of the same data counts the bars of the whole
    // run, those still to come included.
    int Shown() const { return view->GetDrillData()->GetSize(); }
    qen::xdate EngineDate() const {
        qen::xdate d;
        SimTradeApi::GetDate(d);
        return d;
    }
    // Answers 0 both when there is no position and when the shares were bought on the engine's
    // current day.
    uint32_t Sellable() const {
        std::vector<SimPosition> positions;
        SimTradeApi::GetPositions(panel->GetAccount(), stock.market, stock.code, positions, false);
        return positions.empty() ? 0 : positions[0].sellable;
    }
    // The panel's buttons in display order: their commands and places.
    void ShownButtons(std::vector<int>& ids, std::vector<CRect>& rects) const {
        for (XButton* b : panel->GetShownButtons()) {
            ids.push_back(b->GetCommandId());
            rects.emplace_back(*b->GetRect());
        }
    }
    // One flag per command from kStart to kDetail, which relies on these ids being consecutive.
    // The third flag is the autoplay button's.
    std::vector<bool> Enabled() {
        std::vector<bool> out;
        for (int id = CDrillCtrlView::kStart; id <= CDrillCtrlView::kDetail; ++id) out.push_back(panel->GetButton(id)->IsEnabled());
        return out;
    }

    CWnd parent;
    CDrillTAView* view = nullptr;
    CDrillCtrlView* panel = nullptr;
    symbol_info stock;
    std::vector<uint32_t> days;
    std::vector<std::wstring> boxes;
};

TEST_F(DrillView, AStartFromADateRevealsThatDayAndEachNextDaySettlesTheBook) {
    EXPECT_EQ(panel->GetButton(CDrillCtrlView::kStart)->GetCaption(), CString(L"开始训练"));
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false, false, false})) << "before the first start";

    Start(CDrillInitDlg::kRangeCurrent, false, days[3]);
    ASSERT_TRUE(panel->IsStarted());
    EXPECT_EQ(view->GetCurrentSymbol(), stock);
    EXPECT_EQ(Shown(), 1) << "the chosen day alone";
    EXPECT_EQ(view->GetShownDate(), qen::xdate(days[3]));
    EXPECT_EQ(EngineDate(), qen::xdate(days[3]));
    // The dialog's 100 and 0.3 arrive here as 1,000,000 and 0.0003: the capital is multiplied by
    // 10,000 and the fee rate divided by 1,000.
    EXPECT_EQ(panel->GetCapital(), 1000000.0);
    EXPECT_FLOAT_EQ(panel->GetFeeRate(), 0.0003f);
    EXPECT_EQ(panel->GetButton(CDrillCtrlView::kStart)->GetCaption(), CString(L"重新开始"));
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true, true, true}));

    // Bought at one bar, the stock is sold from the next one on.
    int32_t order = 0;
    // 13.0 is the close of the bar on screen, days[3]. The shares cannot be sold yet because that
    // day has not been settled.
    ASSERT_EQ(SimTradeApi::PlaceOrder(panel->GetAccount(), stock.market, stock.code, kOrderBuy, 0, 13.0f, 1000, order), 0);
    EXPECT_EQ(Sellable(), 0u);
    panel->OnCommand(CDrillCtrlView::kNextDay);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(view->GetShownDate(), qen::xdate(days[4]));
    EXPECT_EQ(EngineDate(), qen::xdate(days[4]));
    EXPECT_EQ(Sellable(), 1000u);
    SimQuote quote;
    ASSERT_EQ(SimTradeApi::GetQuote(stock.market, stock.code, quote), 0);
    EXPECT_EQ(quote.close, 14.0) << "the engine trades at the newest revealed close";

    // Past the end: the message and nothing else.
    for (int i = 5; i < kBars; ++i) panel->OnCommand(CDrillCtrlView::kNextDay);
    EXPECT_EQ(Shown(), kBars - 3);
    EXPECT_TRUE(boxes.empty());
    panel->OnCommand(CDrillCtrlView::kNextDay);
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"训练数据已全部显示"});
    EXPECT_EQ(Shown(), kBars - 3);
    EXPECT_EQ(EngineDate(), qen::xdate(days.back()));
}

TEST_F(DrillView, AutoplayRevealsABarPerTickAndStopsAtTheEnd) {
    // The run has the three bars of days[17] to days[19]: one is shown at the start, two ticks
    // reveal the others, and the third tick finds nothing left and ends the autoplay.
    Start(CDrillInitDlg::kRangeCurrent, false, days[kBars - 3]);
    ASSERT_EQ(Shown(), 1);
    panel->OnCommand(CDrillCtrlView::kAutoPlay);
    EXPECT_EQ(view->GetAutoPlayTimer(), CDrillTAView::kAutoPlayTimer);
    EXPECT_EQ(panel->GetButton(CDrillCtrlView::kAutoPlay)->GetCaption(), CString(L"暂停"));
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, false, false, false})) << "only the pause";
    // The tick is sent by hand, so the test does not wait for real time and knows exactly how many
    // ticks have passed.
    view->SendMessage(WM_TIMER, CDrillTAView::kAutoPlayTimer, 0);
    EXPECT_EQ(Shown(), 2);
    view->SendMessage(WM_TIMER, CDrillTAView::kAutoPlayTimer, 0);
    EXPECT_EQ(Shown(), 3);
    EXPECT_TRUE(boxes.empty());
    view->SendMessage(WM_TIMER, CDrillTAView::kAutoPlayTimer, 0);
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"训练数据已全部显示, 播放结束"});
    EXPECT_FALSE(panel->IsAutoPlay());
    EXPECT_EQ(view->GetAutoPlayTimer(), 0u);
    EXPECT_EQ(panel->GetButton(CDrillCtrlView::kAutoPlay)->GetCaption(), CString(L"自动播放"));
    EXPECT_EQ(Shown(), 3);
}

TEST_F(DrillView, AHiddenRunShowsOnlyTheStandInNameAndKeepsItsSymbol) {
    Start(CDrillInitDlg::kRangeCurrent, true, days[5]);
    ASSERT_TRUE(panel->IsStarted());
    EXPECT_TRUE(panel->IsHidden());
    EXPECT_EQ(view->GetDrillData()->m_csName, gbk("模拟产品"));
    SimQuote quote;
    // The name goes into the engine's quote as well as the chart's data, since the fill list takes
    // its name from the engine and would otherwise give the symbol away.
    ASSERT_EQ(SimTradeApi::GetQuote(stock.market, stock.code, quote), 0);
    EXPECT_EQ(quote.name, gbk("模拟产品")) << "the fill list's name";

    // The panel's texts: the stand-in name as the title, the code nowhere.
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    {
        // Drawn into a bitmap while the recorder notes the text calls. The inner block ends both
        // before the screen's device context they were made from is released.
        MemoryBitmap canvas(&screen, 1000, 600);
        PrimitiveRecorder log(&canvas.dc);
        panel->Draw(&canvas.dc);
        const std::wstring code(XStr::ASC2UNC(stock.code).GetString());
        std::vector<std::wstring> texts;
        for (const Primitive& p : log.Of(PrimitiveKind::DrawText)) {
            texts.push_back(p.text);
            // Searches inside each text, so a code joined to other words is found too.
            EXPECT_EQ(p.text.find(code), std::wstring::npos) << p.text;
        }
        ASSERT_FALSE(texts.empty());
        // The title is the first text the panel draws.
        EXPECT_EQ(texts.front(), L"模拟产品");
    }
    ::ReleaseDC(nullptr, screen.Detach());

    // Another view's symbol would show the code and the bars to come.
    const symbol_info other = Stocks().at(1);
    view->ChangeSymbol(other);
    EXPECT_EQ(view->GetCurrentSymbol(), stock);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(view->GetDrillData()->m_csName, gbk("模拟产品"));
}

// Whatever the market or the page sends while a run goes on, the chart shows the training bars
// up to the day reached and no further: the server's bars of the symbol, a market's new day
// (which would open the symbol afresh and empty the run), the refresh command, the page's
// linked time range.
TEST_F(DrillView, NothingTheMarketOrThePageSendsShowsMoreThanTheDayReached) {
    Start(CDrillInitDlg::kRangeCurrent, true, days[2]);
    panel->OnCommand(CDrillCtrlView::kNextDay);
    panel->OnCommand(CDrillCtrlView::kNextDay);
    ASSERT_EQ(Shown(), 3);
    ASSERT_EQ(view->GetShownDate(), qen::xdate(days[4]));
    view->Activate();
    Pump();
    // The event goes straight to the view's receiver. Pump then lets posted messages run, so a
    // reaction that comes late still happens before the checks.
    auto delivered = [this](std::shared_ptr<qen::evt::evtbase> evt) {
        view->GetReceiver().OnEvent(evt);
        Pump();
    };
    // The cases run one after another on the same run without a restart, so each one also has to
    // hold after those before it.
    const struct {
        const char* what;
        std::function<void()> send;
    } cases[] = {
        {"the server's day bars",
         [&] {
             auto e = std::make_shared<dm_evt_history_recovery>();
             e->symbol = stock;
             e->type = 101;
             delivered(e);
         }},
        {"a new trading day of the symbol's market",
         [&] {
             auto e = std::make_shared<dm_evt_market_action>();
             e->market = stock.market;
             e->action = 2;
             delivered(e);
         }},
        {"the refresh command", [&] { view->OnCommand(1012); }},
        {"the page's linked time range",
         [&] {
             view->SetLinkage(true);
             // Asks for days[0] to days[19], beyond the shown bars at both ends: the run begins at
             // days[2] and has reached days[4].
             view->ShowInterval(101, qen::xdatetime(qen::xdate(days[0])), qen::xdatetime(qen::xdate(days[kBars - 1])));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.send();
        EXPECT_EQ(Shown(), 3);
        EXPECT_EQ(view->GetShownDate(), qen::xdate(days[4]));
        // The run holds 18 bars, days[2] to days[19]. A reload from the store would bring back the
        // two bars before the first day.
        EXPECT_EQ(view->GetDrillData()->GetTotal(), kBars - 2) << "the bars still to reveal";
        EXPECT_EQ(view->GetCurrentSymbol(), stock);
        EXPECT_EQ(view->GetDrillData()->m_csName, gbk("模拟产品"));
    }
}

TEST_F(DrillView, ARunWithoutBarsDoesNotStart) {
    struct Case {
        const char* name;
        int range;
        symbol_info current;
    };
    // Three ways to find no bars: no futures history is stored, the one stock with history has 20
    // bars where 500 are asked for, and the third stock has none.
    const Case cases[] = {
        {"no futures held", CDrillInitDlg::kRangeFutures, stock},
        {"no stock with enough bars", CDrillInitDlg::kRangeStocks, stock},
        {"current symbol without history", CDrillInitDlg::kRangeCurrent, Stocks().at(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        Symbols().SetCurrentSymbol(c.current);
        Start(c.range, false, 0, 500);
        EXPECT_EQ(boxes, std::vector<std::wstring>{L"没有可用股票， 请先下载历史数据"});
        EXPECT_FALSE(panel->IsStarted());
        EXPECT_EQ(Shown(), 0);
    }
}

// A set-up that fails says so and starts nothing: before the first run the panel stays idle,
// during a run that run stays as it was, its book included.
TEST_F(DrillView, ASetUpThatFailsStartsNothingAndKeepsTheRunShown) {
    // The capital of -5 passes the dialog and is refused by the deposit, so the failure comes
    // after the symbol and its bars have been found.
    Start(CDrillInitDlg::kRangeCurrent, false, days[3], kBars, -5);
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"存保证金失败"}) << "a capital below zero is no deposit";
    EXPECT_FALSE(panel->IsStarted());
    EXPECT_EQ(Shown(), 0);

    Start(CDrillInitDlg::kRangeCurrent, false, days[3]);
    ASSERT_TRUE(panel->IsStarted());
    // A position bought on days[3] and settled by the next step makes the book recognisable: if a
    // failed set-up replaced the engine's account, these 1000 shares would be gone.
    int32_t order = 0;
    ASSERT_EQ(SimTradeApi::PlaceOrder(panel->GetAccount(), stock.market, stock.code, kOrderBuy, 0, 13.0f, 1000, order), 0);
    panel->OnCommand(CDrillCtrlView::kNextDay);
    const int32_t account = panel->GetAccount();
    const qen::xdate date = EngineDate();
    ASSERT_EQ(Sellable(), 1000u);

    struct Case {
        const char* name;
        symbol_info current;
        int capital;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"the deposit refused", stock, -5, L"存保证金失败"},
        {"the current symbol without history", Stocks().at(2), 100, L"没有可用股票， 请先下载历史数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        Symbols().SetCurrentSymbol(c.current);
        // The failed set-up asks for a hidden run from days[10], while the run shown is open and
        // at days[4]. Anything taken over from it before the failure would show in the checks
        // below.
        Start(CDrillInitDlg::kRangeCurrent, true, days[10], kBars, c.capital);
        EXPECT_EQ(boxes, std::vector<std::wstring>{c.message});
        EXPECT_TRUE(panel->IsStarted());
        EXPECT_FALSE(panel->IsHidden());
        EXPECT_EQ(panel->GetSymbol(), stock);
        EXPECT_EQ(panel->GetAccount(), account);
        EXPECT_EQ(panel->GetCapital(), 1000000.0);
        EXPECT_EQ(Shown(), 2);
        EXPECT_EQ(view->GetShownDate(), qen::xdate(days[4]));
        EXPECT_EQ(EngineDate(), date);
        EXPECT_EQ(Sellable(), 1000u) << "the book of the run shown";
    }
}

TEST_F(DrillView, TheTrainingChartHasNoPeriodOrFormulaBarAndNoSymbolButtons) {
    // The panel's set-up decides the stretch and period; activation must not bring them back.
    view->Activate();
    EXPECT_FALSE(view->GetPeriodBar()->IsVisible());
    EXPECT_TRUE(view->GetPeriodBar()->GetItems().empty());
    EXPECT_FALSE(view->GetFormulaBar()->IsVisible());
    EXPECT_TRUE(view->GetFormulaBar()->GetItems().empty());
    std::vector<int> commands;
    for (const XQuickBarItem& item : view->GetCommandBar()->GetItems()) commands.push_back(item.id);
    // Ids are counted instead of comparing the whole bar, so other buttons may be added without
    // touching this test; 113 must appear exactly once.
    for (const int gone : {112, 114, 119}) EXPECT_EQ(std::count(commands.begin(), commands.end(), gone), 0) << gone;
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 113), 1) << "the drawing tools stay";
}

TEST_F(DrillView, TheChartTakesMostOfTheWidthAndThePanelTheRest) {
    // The chart gets 77% of the width and the panel the remaining 23%: 770 and 230 of 1000.
    EXPECT_EQ(view->GetClientArea(), CRect(0, 0, 770, 600));
    EXPECT_EQ(view->GetPanelRect(), CRect(770, 0, 1000, 600));
    // Before a start: the stock set, two rows of three below the title and account bands, each
    // button 70 wide where the panel has room for them, narrower where it has not, and every
    // one inside the panel (where it can be clicked).
    struct Case {
        int viewWidth;
        int buttonWidth;
    };
    // The panel's width less two margins of 10 and two gaps of 10 is shared by three buttons, up
    // to 70 each. A view of 1000 has a panel of 230, so (230 - 40) / 3 gives 63; one of 800 has
    // 184, which gives 48; one of 1400 has 322, which would give 94 and is held at 70.
    const Case cases[] = {{1400, 70}, {1000, 63}, {800, 48}};
    // The buttons are centred in a band 90 high below the bands of 150 and 90. Two rows of 24 with
    // a gap of 10 take 58, so 16 remain above them and the first row starts at 256.
    const int top = 150 + 90 + (90 - 58) / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewWidth);
        // The panel lays its buttons out anew for the new width, so its rectangle and the buttons
        // are read after the move.
        view->MoveWindow(CRect(0, 0, c.viewWidth, 600));
        const CRect panelRect = view->GetPanelRect();
        std::vector<int> ids;
        std::vector<CRect> rects;
        ShownButtons(ids, rects);
        EXPECT_EQ(ids, (std::vector<int>{6801, 6802, 6803, 6804, 6805, 6806}));
        ASSERT_EQ(rects.size(), 6u);
        const int left = panelRect.left + 10, step = c.buttonWidth + 10;
        EXPECT_EQ(rects[0], CRect(left, top, left + c.buttonWidth, top + 24));
        EXPECT_EQ(rects[2], CRect(left + 2 * step, top, left + 2 * step + c.buttonWidth, top + 24));
        EXPECT_EQ(rects[3], CRect(left, top + 34, left + c.buttonWidth, top + 58));
        for (const CRect& r : rects) EXPECT_LE(r.right, panelRect.right);
    }
}

}  // namespace
}  // namespace backtest_test

namespace backtest_test {
namespace {

TEST_F(DrillView, AnotherPeriodAndBackKeepsTheDayReached) {
    Start(CDrillInitDlg::kRangeCurrent, false, days[2]);
    // Three steps from days[2] reach days[5] with four bars shown, which is what must be there
    // again after the change of period.
    for (int i = 0; i < 3; ++i) panel->OnCommand(CDrillCtrlView::kNextDay);
    ASSERT_EQ(view->GetShownDate(), qen::xdate(days[5]));
    // The test world holds day bars only: the week shows nothing, and the day reached must
    // survive that too.
    view->ChangeHistoryType(102);
    view->ChangeHistoryType(101);
    EXPECT_EQ(view->GetShownDate(), qen::xdate(days[5])) << view->GetShownDate().get_date() << " first "
                                                         << view->GetFirstDate().get_date() << " last "
                                                         << view->GetLastDate().get_date();
    EXPECT_EQ(Shown(), 4);
    EXPECT_EQ(view->GetCurrentSymbol(), stock);
}

}  // namespace
}  // namespace backtest_test

namespace backtest_test {
namespace {

// Places an order through the panel's trade dialog with a quick fraction.
void TradeWithFraction(CDrillCtrlView* panel, UINT command, int fraction) {
    OnModalLoop([fraction](CWnd* shown) {
        shown->SendMessage(WM_COMMAND, MAKEWPARAM(fraction, BN_CLICKED), 0);
        shown->SendMessage(WM_COMMAND, MAKEWPARAM(CDrillTradeDlg::kConfirm, BN_CLICKED), 0);
    });
    panel->OnCommand(command);
    OnModalLoop(nullptr);
}

// Keeps cash and quantities by hand through a buy, a sale and a second buy, with the fee taken at
// each, and compares them with the engine's fund, position and fills. The sums are made from the
// stored closes and not from the engine's answers, so an error in the engine cannot hide in both.
TEST_F(DrillView, AScriptedRunMatchesTheBookKeptByHand) {
    Start(CDrillInitDlg::kRangeCurrent, false, days[0]);
    const double fee = 0.0003;
    // The closes as the store gives them, in the chart's price adjustment.
    DividenMode mode;
    // The store must be read in the same adjustment as the chart, otherwise the closes could
    // differ from the prices the orders are placed at.
    mode.mode = view->GetDivMode();
    qen::rs::recordset stored;
    ASSERT_EQ(QuoApi::GetHistoryByPos(stored, stock, 101, 0, kBars, mode), 0);
    ASSERT_EQ(stored.get_reccount(), static_cast<uint32_t>(kBars));
    // The column is looked up by its field id on each call. The value is stored as a float and
    // widened, so the sums below start from the same rounded price as the engine.
    auto close = [&](int bar) {
        float value = 0;
        stored.get_field(bar, stored.get_fieldinfo_pos(105)).get(value);
        return static_cast<double>(value);
    };
    // The run starts at days[0], so bar n is the newest one when n + 1 are shown. It can go
    // forward only; a bar already passed leaves the run where it is.
    auto revealTo = [&](int bar) {
        while (Shown() < bar + 1) panel->OnCommand(CDrillCtrlView::kNextDay);
    };
    // The cash less the fee, divided by the price and cut to whole lots of 100. The fee rate must
    // be the float: 0.0003f lies slightly above 0.0003, so 1,000,000 at 13.00 gives just under
    // 76,900 shares and is cut to 76,800.
    auto largestBuy = [&](double cash, double price) {
        return static_cast<uint32_t>((1.0 - static_cast<double>(0.0003f)) * cash / static_cast<float>(price)) / 100 * 100;
    };

    double cash = 1000000;
    revealTo(3);
    // Worked out before the order is placed, from the cash the dialog will find.
    const uint32_t bought = largestBuy(cash, close(3));
    TradeWithFraction(panel, CDrillCtrlView::kBuy, CDrillTradeDlg::kWhole);
    // The buyer pays the fee on top, while the sale below gets its amount less the fee. At 13.00
    // the 76,800 shares cost 998,400 and a fee of 299.52, which leaves 1,300.48.
    cash -= close(3) * bought * (1 + fee);
    revealTo(8);
    TradeWithFraction(panel, CDrillCtrlView::kSell, CDrillTradeDlg::kWhole);
    cash += close(8) * bought * (1 - fee);
    revealTo(12);
    // The fraction is taken of the largest quantity already cut to lots, rounded to the nearest
    // share and then cut to a lot itself. With 1,383,285.76 in cash at 22.00 the largest is 62,800
    // and half of it 31,400.
    uint32_t half = static_cast<uint32_t>(0.5 * largestBuy(cash, close(12)) + 0.5);
    half -= half % 100;
    TradeWithFraction(panel, CDrillCtrlView::kBuy, CDrillTradeDlg::kHalf);
    cash -= close(12) * half * (1 + fee);
    EXPECT_TRUE(boxes.empty());

    SimFund fund;
    ASSERT_EQ(SimTradeApi::GetFund(panel->GetAccount(), fund, true), 0);
    // The tolerance of a cent covers the rounding of float prices and fees against the sums kept
    // in double.
    EXPECT_NEAR(fund.cash, cash, 0.01);
    std::vector<SimPosition> positions;
    SimTradeApi::GetPositions(panel->GetAccount(), stock.market, stock.code, positions, true);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].Current(), half);
    // The first purchase was sold completely at bar 8, so the position consists of today's shares
    // alone.
    EXPECT_EQ(positions[0].boughtToday, half);
    EXPECT_NEAR(positions[0].marketValue, close(12) * half, 0.01);

    std::vector<SimFill> fills;
    // The fills lie in two places: those of settled days in the history, asked for here without
    // date limits, and those of the current day in GetFills. The history is taken first to keep
    // the order of time that the comparison by index needs.
    SimTradeApi::GetHistoryFills(panel->GetAccount(), qen::xdate(), qen::xdate(), fills);
    std::vector<SimFill> today;
    SimTradeApi::GetFills(panel->GetAccount(), 0, today);
    fills.insert(fills.end(), today.begin(), today.end());
    struct Expected {
        uint8_t type;
        uint32_t day;
        double price;
        uint32_t qty;
    };
    const Expected expected[] = {{kOrderBuy, days[3], close(3), bought},
                                 {kOrderSell, days[8], close(8), bought},
                                 {kOrderBuy, days[12], close(12), half}};
    ASSERT_EQ(fills.size(), std::size(expected));
    for (size_t i = 0; i < fills.size(); ++i) {
        EXPECT_EQ(fills[i].type, expected[i].type) << i;
        EXPECT_EQ(fills[i].time.get_date(), qen::xdate(expected[i].day)) << i;
        // Compared exactly, since both sides are the same stored close as a float; the fee is a
        // product and gets a tolerance.
        EXPECT_EQ(fills[i].price, static_cast<float>(expected[i].price)) << i;
        EXPECT_EQ(fills[i].quantity, expected[i].qty) << i;
        EXPECT_NEAR(fills[i].fee, expected[i].price * expected[i].qty * fee, 0.01) << i;
    }
}

// Futures show their own eight buttons and close a position at the bar that opened it.
TEST_F(DrillView, AFuturesRunShowsItsButtonsAndClosesAtTheOpeningBar) {
    const symbol_info contract = Futures().at(0);
    std::vector<Bar> bars;
    for (int i = 0; i < kBars; ++i) bars.push_back(flat(days[static_cast<size_t>(i)], 3000.0 + i));
    // The test's own history for the contract; without it a futures run would be refused for lack
    // of bars.
    GiveBars(contract, bars);
    Symbols().SetCurrentSymbol(contract);
    Start(CDrillInitDlg::kRangeCurrent, false, days[5]);
    ASSERT_TRUE(panel->IsStarted());
    std::vector<int> ids;
    std::vector<CRect> rects;
    ShownButtons(ids, rects);
    EXPECT_EQ(ids, (std::vector<int>{6801, 6802, 6803, 6806, 6807, 6808, 6809, 6810}));
    const int top = 150 + 90 + (90 - 58) / 2;
    ASSERT_EQ(rects.size(), 8u);
    // Four a row in the 230-px panel of a 1000-px view: 45 px each, narrowed to fit.
    EXPECT_EQ(rects[0], CRect(780, top, 825, top + 24));
    EXPECT_EQ(rects[3], CRect(945, top, 990, top + 24));
    EXPECT_EQ(rects[4], CRect(780, top + 34, 825, top + 58)) << "four a row";

    TradeWithFraction(panel, CDrillCtrlView::kOpenLong, CDrillTradeDlg::kWhole);
    // No day is revealed between the two orders, so the position is closed on the day it was
    // opened, where a stock bought that day could not be sold.
    TradeWithFraction(panel, CDrillCtrlView::kCloseLong, CDrillTradeDlg::kWhole);
    EXPECT_TRUE(boxes.empty());
    std::vector<SimFill> fills;
    SimTradeApi::GetFills(panel->GetAccount(), 0, fills);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].type, 10);
    EXPECT_EQ(fills[1].type, 12);
    EXPECT_EQ(fills[1].quantity, fills[0].quantity);
    // Without this, two fills of nothing would pass the comparison above.
    EXPECT_GT(fills[0].quantity, 0u);
}

// Without a start date the run reveals what the chart shows on screen, which is the K-line
// view's default count, and never more bars than were read.
TEST_F(DrillView, AnAutomaticRangeRevealsTheDefaultCountAtMostTheBarsRead) {
    const symbol_info longer = Stocks().at(1);
    std::vector<Bar> bars;
    // 600 bars are more than any case asks for, so the bar count of the set-up decides how many
    // are read. The flat price of 20.0 plays no part here.
    for (const uint32_t day : kline_test::weekdays_before(20240315, 600)) bars.push_back(flat(day, 20.0));
    GiveBars(longer, bars);
    Symbols().SetCurrentSymbol(longer);
    // A reference into the process-wide configuration: writing to it changes what the view reads
    // at its next start, and the old value has to be put back at the end for the tests that
    // follow.
    int32_t& configured = boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().ShowKNum;
    const int32_t before = configured;
    struct Case {
        const char* name;
        int32_t defaultCount;
        int barCount;
        int revealed;
    };
    // The chart opens the symbol with the default count on screen.
    const Case cases[] = {
        {"the default count", 60, 500, 60},
        {"every bar read", 1000, 500, 500},
        {"fewer bars asked for", 1000, 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configured = c.defaultCount;
        // Starts over the run of the case before, which a successful set-up replaces.
        Start(CDrillInitDlg::kRangeCurrent, false, 0, c.barCount);
        ASSERT_TRUE(panel->IsStarted());
        EXPECT_EQ(view->GetDrillData()->GetTotal(), c.barCount);
        EXPECT_EQ(Shown(), c.revealed);
    }
    configured = before;
}

}  // namespace
}  // namespace backtest_test
