// The price dialog over the client's quote module: the hints and limits of the record, the
// distances from the previous close, the spins, the wait for a snapshot, and the views' 1103 that
// edits a copy and stops when the engine takes no more symbols.
#include "app/alerts/dialogs/alert_price_dlg.h"
#include "app/alerts/dialogs/alert_prompt.h"
#include "platform/winui/stdctrls.h"
#include "quote/module/q_events.h"
#include "tests/app/alerts/dialogs/alert_dialogs_world.h"

#include <functional>

namespace {

using namespace qen::winui::testing;
using D = CAlertPriceDlg;

// Opens the price dialog on an alert record and works it from inside its modal loop, since DoModal
// does not return until the dialog ends. Each test builds a record, passes Run a function that
// types, spins and reads the controls, and then checks what was written to the record. The last
// test goes through PromptPriceAlert instead, where the engine's entry must be replaced and not
// edited. The inherited world supplies the stock with its close of 10.00, from which the expected
// distances follow.
class PriceDialog : public alert_dialogs_test::alert_world {
protected:
    // Runs the dialog on `record`; `act` drives it and answers how it ends.
    int Run(TAS_AlertSymbol* record, const std::function<int(D&)>& act)
    {
        // The hook sees whichever modal window opens, so anything that is not the price dialog is
        // left alone. The value returned by act is sent as a command, IDOK or IDCANCEL, and that
        // is what ends DoModal.
        OnModalLoop([&](CWnd* dialog) {
            auto* price = dynamic_cast<D*>(dialog);
            if (!price) return;
            price->SendMessage(WM_COMMAND, act(*price), 0);
        });
        D dialog(record, &owner);
        const int result = static_cast<int>(dialog.DoModal());
        // The hook refers to act, which lives only as long as this call, so it must be cleared
        // before returning.
        OnModalLoop({});
        return result;
    }

    static std::wstring Text(CWnd& dialog, int id)
    {
        CString text;
        dialog.GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }

    static void Type(CWnd& dialog, int id, const wchar_t* text) { dialog.GetDlgItem(id)->SetWindowText(text); }

    // Two digits make the price tick 0.01, which the spin cases rely on. A limit of 0 means that
    // it is switched off.
    TAS_AlertSymbol Record(float up, float down) const
    {
        TAS_AlertSymbol record;
        record.symbol = kStock;
        record.digits = 2;
        record.up_price = up;
        record.down_price = down;
        return record;
    }
};

TEST_F(PriceDialog, HintsAndLimitsRoundTripAndATextThatIsNoNumberSwitchesALimitOff)
{
    TAS_AlertSymbol record = Record(11, 9);
    record.up_hint = 2;
    record.down_hint = 1;
    record.turnover_limit = 3;
    record.change_limit = 5;
    EXPECT_EQ(Run(&record, [&](D& d) {
                  EXPECT_EQ(Text(d, D::kUpHint), L"闪电卖出");
                  EXPECT_EQ(Text(d, D::kDownHint), L"闪电买入");
                  EXPECT_EQ(Text(d, D::kTurnover), L"3.00");
                  EXPECT_NE(Text(d, D::kTitle).find(L"(000002)"), std::wstring::npos);
                  // Both limits start above zero, at 3 and 5, so the zeros read after OK can only
                  // come from these texts: an empty one and one that is no number.
                  Type(d, D::kTurnover, L"");
                  Type(d, D::kChange, L"abc");
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(record.up_hint, 2);
    EXPECT_EQ(record.down_hint, 1);
    EXPECT_FLOAT_EQ(record.up_price, 11);
    EXPECT_FLOAT_EQ(record.turnover_limit, 0);
    EXPECT_FLOAT_EQ(record.change_limit, 0);

    TAS_AlertSymbol untouched = Record(11, 9);
    Run(&untouched, [&](D& d) {
        Type(d, D::kUpPrice, L"12");
        return IDCANCEL;
    });
    EXPECT_FLOAT_EQ(untouched.up_price, 11) << "Cancel writes nothing";
}

// A delta of -1 raises the price and 1 lowers it. A price spin moves by one tick, so 9.99 becomes
// 10.00; a distance spin moves by one percent of the close, 0.10 here, so 11 becomes 11.10 and its
// distance (11.10 - 10) / 10 = 11.00 percent. From -1 a tick up would give -0.99, which is held at
// 0.00, and a price of zero shows an empty distance.
TEST_F(PriceDialog, TheSpinsStepByTicksOrByOnePercentAndNeitherPriceGoesBelowZero)
{
    const struct {
        const char* what;
        int edit;
        const wchar_t* typed;
        int spin;
        int delta;
        const wchar_t* price;
        const wchar_t* distance;
    } cases[] = {
        {"the distance of a typed price", D::kUpPrice, L"11", 0, 0, L"11", L"10.00"},
        {"one percent of the close up", D::kUpPrice, L"11", D::kUpDistanceSpin, -1, L"11.10", L"11.00"},
        {"one percent down on the lower row", D::kDownPrice, L"9", D::kDownDistanceSpin, 1, L"8.90", L"-11.00"},
        {"a tick down to nothing", D::kUpPrice, L"0.01", D::kUpSpin, 1, L"0.00", L""},
        {"a tick up", D::kDownPrice, L"9.99", D::kDownSpin, -1, L"10.00", L"0.00"},
        {"upper: a negative price and up", D::kUpPrice, L"-1", D::kUpSpin, -1, L"0.00", L""},
        {"lower: a negative price and up", D::kDownPrice, L"-1", D::kDownSpin, -1, L"0.00", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAS_AlertSymbol record = Record(0, 0);
        Run(&record, [&](D& d) {
            EXPECT_FLOAT_EQ(d.GetBasePrice(), 10);
            Type(d, c.edit, c.typed);
            // A spin of 0 marks the case that only types: the distance must follow the text by
            // itself, and the typed 11 is not rewritten as 11.00.
            if (c.spin) d.StepSpin(c.spin, c.delta);
            EXPECT_EQ(Text(d, c.edit), c.price);
            EXPECT_EQ(Text(d, c.edit == D::kUpPrice ? D::kUpDistance : D::kDownDistance), c.distance);
            return IDCANCEL;
        });
    }
}

// With no snapshot the base price is 0, and dividing by it would mean nothing, so the distance
// stays empty. Once the answer is in, 11 against the close of 10.0 gives 10.00; the last price of
// 10.2 plays no part.
TEST_F(PriceDialog, WithoutASnapshotTheDistancesWaitForTheAnswer)
{
    const symbol_info other{kStock.market, "000001"};
    TAS_AlertSymbol record = Record(11, 0);
    record.symbol = other;
    Run(&record, [&](D& d) {
        EXPECT_FLOAT_EQ(d.GetBasePrice(), 0);
        EXPECT_EQ(Text(d, D::kUpDistance), L"");
        snapshot_of(other, {{106, 10.0}, {103, 10.2}});
        auto evt = std::make_shared<dm_evt_memory_recovery>();
        evt->symbol = other;
        d.Receiver().OnEvent(evt);
        // The receiver only takes the event in; the dialog acts on it when messages are pumped, so
        // the checks must come after this.
        Pump();
        EXPECT_FLOAT_EQ(d.GetBasePrice(), 10);
        EXPECT_EQ(Text(d, D::kUpDistance), L"10.00");
        return IDCANCEL;
    });
}

TEST_F(PriceDialog, WithoutARecordItSaysSoAndCloses)
{
    std::vector<std::wstring> said;
    AnswerMessageBoxes([&](const MessageBoxCall& call) {
        said.push_back(call.text);
        return IDOK;
    });
    int loops = 0;
    // Should a loop run at all, OK is pressed in it so that the test cannot hang; the result must
    // be IDCANCEL even then.
    OnModalLoop([&](CWnd* dialog) {
        ++loops;
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    D dialog(nullptr, &owner);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    OnModalLoop({});
    EXPECT_EQ(said, (std::vector<std::wstring>{L"请选择要设置的股票！"}));
}

TEST_F(PriceDialog, TheViewsCommandWritesItsCopyBackAndStopsWhenTheEngineIsFull)
{
    std::vector<std::wstring> said;
    // Every box is answered with Cancel, so the offer to start the engine is declined. The prompt
    // still returns true, because the limits were saved before that answer mattered.
    AnswerMessageBoxes([&](const MessageBoxCall& call) {
        said.push_back(call.text);
        return IDCANCEL;
    });
    TAS_AlertSymbolPtr before;
    ASSERT_TRUE(alerter.FindSymbol(kStock, before));
    OnModalLoop([&](CWnd* dialog) {
        if (auto* price = dynamic_cast<D*>(dialog)) {
            price->GetDlgItem(D::kUpPrice)->SetWindowText(L"10.50");
            price->SendMessage(WM_COMMAND, IDOK, 0);
        }
    });
    EXPECT_TRUE(PromptPriceAlert(&owner, alerter, kStock));
    TAS_AlertSymbolPtr after;
    ASSERT_TRUE(alerter.FindSymbol(kStock, after));
    EXPECT_FLOAT_EQ(before->up_price, 0) << "the engine's entry was never edited in place";
    EXPECT_FLOAT_EQ(after->up_price, 10.5f);
    EXPECT_EQ(said, (std::vector<std::wstring>{L"预警系统还未启动，你是否启动预警系统？"}));

    // A full engine refuses a new symbol: it is said, nothing is saved and nothing starts.
    for (int i = 1; static_cast<int>(i) < TAS_Alerter::kMaxSymbols; ++i) {
        TAS_AlertSymbolPtr entry;
        // The stock is watched already, so kMaxSymbols - 1 additions fill the engine. Another
        // market keeps these codes from clashing with it.
        alerter.AddSymbol(symbol_info{0x05, std::to_string(i)}, entry);
    }
    said.clear();
    EXPECT_FALSE(PromptPriceAlert(&owner, alerter, symbol_info{kStock.market, "000001"}));
    EXPECT_EQ(said, (std::vector<std::wstring>{L"预警股票已达上限，无法添加该股票！"}));
    EXPECT_FALSE(alerter.IsRunning());
    OnModalLoop({});
}

}  // namespace
