// The training dialogs over the process-wide paper-trading engine: the set-up's defaults, the
// order limits of the trade dialog by type, and the fill list.
#include "app/backtest/drill/drill_init_dlg.h"
#include "app/backtest/drill/drill_trade_detail.h"
#include "app/backtest/drill/drill_trade_dlg.h"
#include "app/backtest/sim_trade_api.h"
#include "base/clock.h"
#include "platform/winui/commonctrls.h"
#include "tests/app/backtest/backtest_world.h"

#include <functional>

namespace backtest_test {
namespace {

using namespace qen::winui::testing;

// The two days are consecutive and written as yyyymmdd. A book is opened and bought on the first,
// and Hold moves it to the second, so a fill made by Hold carries 20240311 although the engine's
// date has gone on.
constexpr uint32_t kDay = 20240311, kNextDay = 20240312;

// Runs the dialogs over the engine behind SimTradeApi, which is reached through static calls and
// therefore shared between tests. OpenBook has to come first in a test: it starts the engine and
// sets the `symbol` and `id` that Quote, Hold, Trade and Fills work with. The modal dialogs are
// driven from a hook called while they are open, so controls are read and clicked there and the
// results compared afterwards.
class DrillDialogs : public BacktestWorld {
protected:
    void SetUp() override {
        BacktestWorld::SetUp();
        // Message boxes are answered with OK and their texts kept, so a refused order does not
        // wait for a user and the refusal can be compared word for word.
        AnswerMessageBoxes([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    }
    void TearDown() override {
        // The engine outlives the fixture, so it is released here for the next test's Init to
        // start from nothing. The hooks go too, because the message box answer holds `this`.
        SimTradeApi::Release();
        ResetHooks();
        parent.DestroyWindow();
        BacktestWorld::TearDown();
    }

    // An engine with one account of 1,000,000 and a quote of the symbol at `close`.
    void OpenBook(const symbol_info& s, double close, bool futures = false) {
        // Kept for Quote, Hold and Trade, so it must be set before the Quote call below. The
        // ASSERT macros return from the function they stand in, which is why these helpers return
        // void.
        symbol = s;
        ASSERT_EQ(SimTradeApi::Init(futures ? 1 : 0), 0);
        SimAccount account;
        // The engine takes the rate as a plain fraction: 0.0003 here is what the set-up dialog
        // states as 0.3 per thousand.
        account.feeRate = 0.0003f;
        ASSERT_EQ(SimTradeApi::OpenAccount(account), 0);
        id = account.id;
        ASSERT_EQ(SimTradeApi::Transfer(id, 1, 1000000), 0);
        ASSERT_EQ(SimTradeApi::SetDate(qen::xdate(kDay)), 0);
        Quote(kDay, close);
    }
    void Quote(uint32_t date, double close) {
        SimQuote q;
        q.market = symbol.market;
        q.code = symbol.code;
        q.name = gbk("模拟产品");
        // The close of the day, 15:00:00. The fill list test expects this 150000 as the time of
        // the fill.
        q.time = qen::xdatetime(date, 150000);
        q.close = close;
        ASSERT_EQ(SimTradeApi::UpdateQuote(q), 0);
    }
    // Holds `qty` shares that may be sold (bought, then a day settled).
    void Hold(uint32_t qty, double close) {
        int32_t order = 0;
        ASSERT_EQ(SimTradeApi::PlaceOrder(id, symbol.market, symbol.code, kOrderBuy, 0, float(close), qty, order), 0);
        ASSERT_EQ(SimTradeApi::Settle(), 0);
        ASSERT_EQ(SimTradeApi::SetDate(qen::xdate(kNextDay)), 0);
        Quote(kNextDay, close);
    }
    // Opens the trade dialog of the type; `act` drives it while it is open. Answers whether the
    // dialog closed by itself.
    bool Trade(uint8_t type, const std::function<void(CDrillTradeDlg&)>& act) {
        CDrillTradeDlg dlg(&parent);
        dlg.SetOrder(id, symbol.market, symbol.code, type);
        bool closedByItself = true;
        // The hook runs inside DoModal. If `act` leaves the dialog open, as a refused order does,
        // it is cancelled here so that DoModal returns, and the answer becomes false.
        OnModalLoop([&](CWnd* shown) {
            act(dlg);
            if (shown->GetSafeHwnd() && dlg.IsWindowVisible()) {
                closedByItself = false;
                dlg.EndDialog(IDCANCEL);
            }
        });
        dlg.DoModal();
        // The hook refers to locals of this call and must not outlive them.
        OnModalLoop(nullptr);
        return closedByItself;
    }
    // Sends what a real button click would send to the parent: the control id in the low word, the
    // notification in the high one. SendMessage returns after the handler has run, so the result
    // can be read at once.
    static void Click(CDrillTradeDlg& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static std::wstring Text(CWnd& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return std::wstring(text.GetString());
    }
    // Counts the fills of the engine's current day; those of settled days are answered by
    // GetHistoryFills.
    size_t Fills() {
        std::vector<SimFill> fills;
        SimTradeApi::GetFills(id, 0, fills);
        return fills.size();
    }

    CWnd parent;
    symbol_info symbol;
    int32_t id = 0;
    std::vector<std::wstring> boxes;
};

TEST_F(DrillDialogs, TheSetUpStartsFromItsDefaultsAndThePickerFollowsTheTimeMode) {
    qen::manual_clock clock;
    // The clock is set before the dialog is built, which makes the default first day a fixed one:
    // 100 days back from 30 June 2024 is 22 March 2024.
    clock.set_wall(qen::from_local(2024, 6, 30, 12, 0, 0));
    qen::scoped_clock use(clock);
    CDrillInitDlg dlg(&parent);
    bool pickerAtOpen = true, pickerAfterChoice = false;
    std::wstring pickedDay;
    OnModalLoop([&](CWnd*) {
        pickerAtOpen = dlg.GetDlgItem(CDrillInitDlg::kStartDate)->IsWindowEnabled() != FALSE;
        // CheckRadioButton moves the mark but sends no click, so the command is sent by hand below
        // to let the dialog react and enable the picker.
        dlg.CheckRadioButton(CDrillInitDlg::kAutoRange, CDrillInitDlg::kFromDate, CDrillInitDlg::kFromDate);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CDrillInitDlg::kFromDate, BN_CLICKED), 0);
        pickerAfterChoice = dlg.GetDlgItem(CDrillInitDlg::kStartDate)->IsWindowEnabled() != FALSE;
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    OnModalLoop(nullptr);
    EXPECT_FALSE(pickerAtOpen);
    EXPECT_TRUE(pickerAfterChoice);
    // The capital is in units of 10,000: a run started with 100 has 1,000,000.
    EXPECT_EQ(dlg.m_nCapital, 100);
    EXPECT_FLOAT_EQ(dlg.m_fFeeRate, 0.3f);
    EXPECT_EQ(dlg.m_nRange, CDrillInitDlg::kRangeStocks);
    EXPECT_EQ(dlg.m_bHideName, 1);
    EXPECT_EQ(dlg.m_nTimeMode, CDrillInitDlg::kTimeFromDate);
    EXPECT_EQ(dlg.m_nBarCount, 500);
    qen::xdatetime start;
    start.set_datetime(dlg.m_tStart);
    EXPECT_EQ(start.get_date(), qen::xdate(20240322u)) << "100 days before the clock's day";
}

// One confirm of the trade dialog. The fraction button is clicked first and the quantity it gives
// is read, then `typed` replaces it if set, and then the order is confirmed.
struct LimitCase {
    const char* name;
    int fraction;          // 0: none
    const wchar_t* typed;  // null: keep what the fraction gave
    std::wstring shown;    // the quantity after the fraction
    std::wstring box;      // empty: accepted
    bool closes;
    size_t fillsAdded;
};

TEST_F(DrillDialogs, SellingChecksWholeLotsAndTheLargestQuantity) {
    const symbol_info s = Stocks().at(0);
    struct Holding {
        uint32_t held;
        std::vector<LimitCase> cases;
    };
    // Of 1234, half is 617, cut to 600, and the whole is cut to 1200. Typed, 1234 passes as it is
    // exactly the holding, while 1250 is refused as an odd lot although it is also too many, so
    // the lot check comes first. Of 50, a quarter or a third is below one lot and is raised to
    // 100, which is more than is held.
    const Holding holdings[] = {
        {1234,
         {{"half", CDrillTradeDlg::kHalf, nullptr, L"600", L"", true, 1},
          {"whole", CDrillTradeDlg::kWhole, nullptr, L"1200", L"", true, 1},
          {"the whole holding", 0, L"1234", L"", L"", true, 1},
          {"odd lot", 0, L"1250", L"", L"不能委托零股", false, 0},
          {"too many", 0, L"1300", L"", L"大于最大可交易手数", false, 0},
          {"nothing", 0, L"0", L"", L"数量不能为0", false, 0}}},
        {50,
         {{"quarter of a small holding", CDrillTradeDlg::kQuarter, nullptr, L"100", L"大于最大可交易手数", false, 0},
          {"third of a small holding", CDrillTradeDlg::kThird, nullptr, L"100", L"大于最大可交易手数", false, 0},
          {"all of a small holding", 0, L"50", L"", L"", true, 1}}},
    };
    for (const Holding& h : holdings) {
        for (const LimitCase& c : h.cases) {
            SCOPED_TRACE(c.name);
            // Each case gets a fresh engine, released at the end of the loop, because an accepted
            // sale would change the holding the next case counts on.
            OpenBook(s, 10.0);
            Hold(h.held, 10.0);
            boxes.clear();
            const size_t before = Fills();
            std::wstring shown, largest;
            const bool closed = Trade(kOrderSell, [&](CDrillTradeDlg& dlg) {
                largest = Text(dlg, CDrillTradeDlg::kLargest);
                if (c.fraction) Click(dlg, c.fraction);
                shown = Text(dlg, CDrillTradeDlg::kQuantity);
                if (c.typed) dlg.SetDlgItemText(CDrillTradeDlg::kQuantity, c.typed);
                Click(dlg, CDrillTradeDlg::kConfirm);
            });
            // The largest quantity is the exact holding, 1234 and not 1200: the cut to lots
            // belongs to the fraction buttons.
            EXPECT_EQ(largest, std::to_wstring(h.held));
            if (c.fraction) EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.box});
            EXPECT_EQ(closed, c.closes);
            EXPECT_EQ(Fills() - before, c.fillsAdded);
            SimTradeApi::Release();
        }
    }
}

TEST_F(DrillDialogs, BuyingKeepsTheFullPriceAndShowsTheTypesTexts) {
    const symbol_info s = Stocks().at(0);
    // A price of three decimals: the order is placed at it, not at a two-decimal text.
    OpenBook(s, 10.125);
    std::wstring price;
    const bool closed = Trade(kOrderBuy, [&](CDrillTradeDlg& dlg) {
        price = Text(dlg, CDrillTradeDlg::kPrice);
        dlg.SetDlgItemText(CDrillTradeDlg::kQuantity, L"150");
        Click(dlg, CDrillTradeDlg::kConfirm);
    });
    EXPECT_TRUE(closed) << "an odd lot may be bought";
    EXPECT_TRUE(boxes.empty());
    std::vector<SimFill> fills;
    SimTradeApi::GetFills(id, 0, fills);
    ASSERT_EQ(fills.size(), 1u);
    // 10.125 is exact in binary, so the comparison can be exact; a price taken from a text of two
    // decimals would differ.
    EXPECT_EQ(fills[0].price, 10.125f);
    EXPECT_EQ(fills[0].quantity, 150u);
    // Five characters are compared, so both "10.12" and "10.125" pass.
    EXPECT_EQ(price.substr(0, 5), L"10.12") << price;

    // Serves both for the expected texts and for those read from the open dialog.
    struct Texts {
        uint8_t type;
        std::wstring caption, priceLabel, quantityLabel, largestLabel, button;
        bool cash;
    };
    const Texts texts[] = {
        {kOrderBuy, L"委托买入", L"买入价格", L"买入股数", L"可买股数", L"确认买入", true},
        {kOrderSell, L"委托卖出", L"卖出价格", L"卖出股数", L"可卖股数", L"确认卖出", false},
        {kOrderOpenLong, L"多头开仓", L"价格", L"股数", L"可买股数", L"确认开仓", true},
        {kOrderOpenShort, L"空头开仓", L"价格", L"股数", L"可买股数", L"确认开仓", true},
        {kOrderCloseLong, L"多头平仓", L"价格", L"股数", L"可卖股数", L"确认平仓", false},
        {kOrderCloseShort, L"空头平仓", L"价格", L"股数", L"可卖股数", L"确认平仓", false},
    };
    for (const Texts& t : texts) {
        Texts seen{};
        // Nothing is confirmed here, so Trade cancels the dialog and the one book serves the six
        // types.
        Trade(t.type, [&](CDrillTradeDlg& dlg) {
            CString caption;
            dlg.GetWindowText(caption);
            seen = {t.type,
                    caption.GetString(),
                    Text(dlg, CDrillTradeDlg::kPriceLabel),
                    Text(dlg, CDrillTradeDlg::kQuantityLabel),
                    Text(dlg, CDrillTradeDlg::kLargestLabel),
                    Text(dlg, CDrillTradeDlg::kConfirm),
                    dlg.GetDlgItem(CDrillTradeDlg::kCash)->IsWindowVisible() != FALSE};
        });
        EXPECT_EQ(seen.caption, t.caption);
        EXPECT_EQ(seen.priceLabel, t.priceLabel) << t.caption;
        EXPECT_EQ(seen.quantityLabel, t.quantityLabel) << t.caption;
        EXPECT_EQ(seen.largestLabel, t.largestLabel) << t.caption;
        EXPECT_EQ(seen.button, t.button) << t.caption;
        EXPECT_EQ(seen.cash, t.cash) << t.caption;
    }
}

TEST_F(DrillDialogs, WithoutAQuoteThePriceIsEmptyAndNothingCanBeBought) {
    OpenBook(Stocks().at(0), 10.0);
    // Switched after OpenBook, so the account still has its 1,000,000: the largest quantity of 0
    // comes from the missing price and not from missing cash.
    symbol = Stocks().at(1);  // no quote stored for this one
    std::wstring price, largest;
    Trade(kOrderBuy, [&](CDrillTradeDlg& dlg) {
        price = Text(dlg, CDrillTradeDlg::kPrice);
        largest = Text(dlg, CDrillTradeDlg::kLargest);
    });
    EXPECT_EQ(price, L"");
    EXPECT_EQ(largest, L"0");
}

TEST_F(DrillDialogs, TheFillListHidesTheCodeWhenAsked) {
    const symbol_info s = Stocks().at(0);
    OpenBook(s, 10.0);
    Hold(300, 10.0);
    for (bool hide : {true, false}) {
        CDrillTradeDetail dlg(&parent);
        dlg.SetAccount(id, hide);
        std::vector<std::wstring> row;
        OnModalLoop([&](CWnd*) {
            // The cells are read while the dialog is open, since the list control goes with its
            // window; GetFills is still good after it closes.
            for (int c = 0; c < 10; ++c) row.push_back(dlg.GetList().GetItemText(0, c).GetString());
            dlg.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        OnModalLoop(nullptr);
        ASSERT_EQ(dlg.GetFills().size(), 1u);
        const std::wstring code = hide ? L"******" : std::wstring(XStr::ASC2UNC(s.code).GetString());
        // Cells 8 and 9 are compared with themselves, so this line checks the first eight and the
        // count of ten. The amount follows below: 300 at 10.00 is 3000.00.
        EXPECT_EQ(row, (std::vector<std::wstring>{L"1", L"20240311", L"150000", code, L"模拟产品", L"买入", L"10.00",
                                                  L"300", row[8], row[9]}));
        EXPECT_EQ(row[8], L"3000.00");
    }
}

// A cell narrower than its text shows it cut ("20240…"): every date, time and amount of the list
// and every title fit their columns, in whatever font the list has.
TEST_F(DrillDialogs, EveryTextOfTheFillListFitsItsColumn) {
    // A high price makes a wide amount: 200 at 3333.33 is about 666,666, which the account of
    // 1,000,000 can still pay with the fee.
    OpenBook(Stocks().at(0), 3333.33);
    Hold(200, 3333.33);
    CDrillTradeDetail dlg(&parent);
    dlg.SetAccount(id, false);
    std::vector<std::wstring> cut;
    OnModalLoop([&](CWnd*) {
        CListCtrl& list = dlg.GetList();
        for (int c = 0; c < 10; ++c) {
            wchar_t title[32] = {};
            LVCOLUMN column{};
            column.mask = LVCF_TEXT;
            // For reading a title the list control copies into the caller's buffer, so both the
            // pointer and its size must be set before GetColumn.
            column.pszText = title;
            column.cchTextMax = 32;
            list.GetColumn(c, &column);
            // The title and the first row's cell are measured in the list's own font, with 12
            // pixels to spare. Texts that do not fit are collected, so a failure prints which
            // ones.
            for (const std::wstring text : {std::wstring(title), std::wstring(list.GetItemText(0, c).GetString())})
                if (list.GetStringWidth(text.c_str()) + 12 > list.GetColumnWidth(c)) cut.push_back(text);
        }
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    OnModalLoop(nullptr);
    EXPECT_EQ(cut, std::vector<std::wstring>{});
}

}  // namespace
}  // namespace backtest_test
