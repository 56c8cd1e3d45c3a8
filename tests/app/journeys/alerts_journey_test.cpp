// An alert of a trader's day: on the K-line page of a stock the right-button menu's "设置预警"
// opens the price dialog, where the stock's last price becomes its upper break price; the
// program offers to start the alert engine and the info bar's "列表" shows the alert window,
// still empty. A push of the server lifts the price above the break price; a minute later the
// engine asks for the stock again and the alert shows in the alert window and in the info bar.
// A further push beyond the price, and another minute, bring no second alert.
//
// The server replays its trading day by the time of day (a trade every 3 s), and an answer
// asked for after a while without pushes carries the trades of that while: the price the engine
// is told would no longer be the one the trader saw. So pushes first put the stock's market
// further ahead of the clock than the journey's minutes and a slow machine's seconds reach:
// every answer then tells the price the pushes made.
#include "app/alerts/dialogs/alert_info_dlg.h"
#include "app/alerts/dialogs/alert_price_dlg.h"
#include "app/chartviews/ta_view.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "app/pages/info_control_bar.h"
#include "controls/widgets/bitmap_button.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "platform/winui/listctrl.h"
#include "tests/app/journeys/journey_world.h"

#include <cmath>
#include <cwchar>

using namespace qen::winui::testing;

namespace {

class AlertsJourney : public journey::journey_world {
protected:
    static constexpr DWORD kCodeItem = 2, kPriceItem = 103, kChangeItem = 202;
    static constexpr UINT kStartStopButton = 101, kAlertListButton = 103;

    std::wstring list_cell(CNQuoteListView* list, int row, DWORD item) const
    {
        VRSheetCell c;
        return list->GetCell(CNQuoteListView::kSheetId, row, 0, item, &c) ? c.text.GetString() : std::wstring();
    }

    // A row of 沪深A股 whose stock has a price and room to rise before its daily limit.
    int stock_with_room(CNQuoteListView* list) const
    {
        int found = -1;
        PumpUntil([&] {
            for (int row = 0; row < list->GetSheet().GetItemCount(); ++row) {
                const double price = std::wcstod(list_cell(list, row, kPriceItem).c_str(), nullptr);
                const double change = std::wcstod(list_cell(list, row, kChangeItem).c_str(), nullptr);
                if (price > 0 && change < 9 && change > -9) found = row;
            }
            return found >= 0;
        }, 60000);
        return found;
    }

    // The price of the K-line's last bar, today's.
    static double last_price(CTAView* view)
    {
        const int size = view->GetDataSize();
        return size > 0 ? view->GetTAData()->GetCloseBuffer()[size - 1] : 0;
    }

    // The stock's snapshot as the program holds it.
    static XTAMemory held_snapshot(const symbol_info& symbol)
    {
        XTAMemory snapshot;
        snapshot.m_symbol = symbol;
        snapshot.ReadMemoryData(0);
        return snapshot;
    }

    // Equal within half a cent: the K-line keeps its prices in single precision.
    static bool same(double a, double b) { return std::fabs(a - b) < 1e-3; }

    // One push round, waited for until its trade of the stock has reached the K-line: a further
    // round pushed before this one arrived would leave the server at a price the journey never
    // looked at. A trade that changes nothing in the snapshot cannot be seen arriving; it is
    // given the same generous time, and missing it changes no price.
    void push_one_trade(CTAView* view)
    {
        const symbol_info symbol = view->GetCurrentSymbol();
        const XTAMemory before = held_snapshot(symbol);
        server->push_now();
        PumpUntil([&] {
            const XTAMemory now = held_snapshot(symbol);
            const bool changed = !same(now.m_dVolume, before.m_dVolume) || !same(now.m_dPrice, before.m_dPrice) ||
                                 !same(now.m_dAmount, before.m_dAmount);
            return changed && same(last_price(view), now.m_dPrice);
        }, 30000);
    }

    // Pushes until the K-line's last price stands above `limit` and differs from `other`: for up
    // to twenty minutes of trades, as a stock may fall for five minutes and more from where the
    // journey took its price (where the day's replay stands depends on the machine's speed).
    bool push_above(CTAView* view, double limit, double other)
    {
        for (int round = 0; round < 400; ++round) {
            push_one_trade(view);
            if (last_price(view) > limit && last_price(view) != other) return true;
        }
        return false;
    }

    CSBitmapButton* info_button(UINT id) const { return main->GetInfoBar()->GetButton(id); }

    // Whether the info bar's alert field shows anything besides its background.
    bool alert_field_shows_text() const
    {
        CInfoControlBar* bar = main->GetInfoBar();
        const CRect field = bar->GetAlertRect();
        const COLORREF background = BackingPixel(bar, field.left, field.top);
        for (int y = field.top; y < field.bottom; ++y)
            for (int x = field.left; x < field.right; ++x)
                if (BackingPixel(bar, x, y) != background) return true;
        return false;
    }

    uint64_t snapshot_requests() const { return server->requests_seen(act_memory_request_pkt2::ID); }

    // A minute passes; the engine asks the server for the stock again and takes the answer.
    void wait_for_the_engines_next_request()
    {
        const uint64_t asked = snapshot_requests();
        let_time_pass(61);
        ASSERT_TRUE(PumpUntil([&] { return snapshot_requests() > asked; }, 30000)) << "the engine asks once a minute";
    }
};

TEST_F(AlertsJourney, APriceAlertFiresOnceWhenAPushedPriceCrossesIt)
{
    ASSERT_TRUE(start());
    auto* report = wait_for_view<CQuoteReportView>([](CQuoteReportView* r) { return r->GetCurrentChild() != nullptr; });
    ASSERT_NE(report, nullptr);
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    const int row = stock_with_room(list);
    ASSERT_GE(row, 0) << "a stock below its limit";
    const std::string code = XStr::UNC2ASC(list_cell(list, row, kCodeItem));
    CRect rect;
    ASSERT_TRUE(list->GetSheet().GetItemVisibleRect(row, rect));
    Click(&list->GetSheet(), rect.CenterPoint());
    EXPECT_TRUE(has_focus(list)) << "a click on a row gives the list the keyboard";
    press_key(VK_RETURN);
    CTAView* view = wait_for_view<CTAView>([&](CTAView* v) { return v->GetCurrentSymbol().code == code && v->GetDataSize() > 0; });
    ASSERT_NE(view, nullptr) << "the K-line of " << code;
    // Six minutes of trades ahead of the clock: more than the two minutes the journey lets pass
    // and the time a busy machine takes over the rest of it.
    for (int trade = 0; trade < 120; ++trade) push_one_trade(view);
    const double price = last_price(view);
    ASSERT_GT(price, 0);
    wchar_t limit[32];
    std::swprintf(limit, 32, L"%.2f", price);

    // The right-button menu's "设置预警": the last price is the upper break price.
    std::wstring title, typed;
    OnModalLoop([&](CWnd* dialog) {
        auto* prices = dynamic_cast<CAlertPriceDlg*>(dialog);
        if (!prices) {
            static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
            return;
        }
        title = window_text(dialog);
        // The field emptied, clicked and typed into.
        CWnd* up = prices->GetDlgItem(CAlertPriceDlg::kUpPrice);
        up->SetWindowText(L"");
        click_middle(up);
        EXPECT_TRUE(has_focus(up));
        type_keys(limit);
        typed = window_text(up);
        shot("alert-price.png", prices);
        press_button(prices, IDOK);
    });
    bool chosen = false;
    WhenMenuShows([&] { chosen = ChooseShownMenuItem(L"设置预警"); });
    const uint64_t asked_before = snapshot_requests();
    const RECT pane = view->GetPaneRects().front();
    box_answer = IDOK;
    Click(view, CPoint((pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2), MouseButton::Right);
    Pump(200);
    OnModalLoop({});
    ASSERT_TRUE(chosen) << "the menu offers 设置预警";
    EXPECT_EQ(title, L"修改预警价格条件");
    EXPECT_EQ(typed, std::wstring(limit));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"预警系统还未启动，你是否启动预警系统？");
    EXPECT_TRUE(PumpUntil([&] { return window_text(info_button(kStartStopButton)) == L"停止"; }, 10000))
        << "the info bar shows the engine running";

    // The alert window, from the info bar, lists nothing while the price stays at the limit.
    click_middle(info_button(kAlertListButton));
    CAlertInfoDlg* window = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (window = main->GetAlertWindow()) && window->IsWindowVisible(); }, 10000));
    EXPECT_EQ(window_text(window), L"条件预警");
    ASSERT_TRUE(PumpUntil([&] { return snapshot_requests() > asked_before; }, 30000)) << "the engine asks at its start";
    Pump(1500);
    EXPECT_EQ(window->GetRowCount(), 0) << "the price has not crossed";
    EXPECT_FALSE(alert_field_shows_text());

    ASSERT_TRUE(push_above(view, price, price)) << "a push lifts the price above " << price;
    const double crossed = last_price(view);
    ASSERT_NO_FATAL_FAILURE(wait_for_the_engines_next_request());
    ASSERT_TRUE(PumpUntil([&] { return window->GetRowCount() == 1; }, 30000)) << "the alert shows";
    CListCtrl& rows = window->GetList();
    wchar_t at[32];
    std::swprintf(at, 32, L"%.2f", crossed);
    const auto cell = [&](int column) { return std::wstring(rows.GetItemText(0, column).GetString()); };
    EXPECT_EQ(cell(0), std::wstring(XStr::ASC2UNC(QuoApi::GetSymbolName(view->GetCurrentSymbol())).GetString()));
    EXPECT_EQ(cell(2), std::wstring(at)) << "the price it fired at";
    EXPECT_EQ(cell(5), std::wstring(L"现价(元)上破") + limit + L"元");
    EXPECT_TRUE(PumpUntil([&] { return alert_field_shows_text(); }, 10000)) << "the info bar shows the alert";
    shot("alert-window.png", window);
    shot("alert-info-bar.png");

    // Beyond the price again, a minute later: the alert has fired already.
    ASSERT_TRUE(push_above(view, price, crossed)) << "a second push beyond " << price;
    ASSERT_NO_FATAL_FAILURE(wait_for_the_engines_next_request());
    Pump(2500);
    EXPECT_EQ(window->GetRowCount(), 1) << "fired once";
}

}  // namespace
