// The pop-up intraday chart as the K-line view opens it for a day bar, and the matrix periods
// dialog's boxes.
#include "app/chartviews/matrix_cycle_dlg.h"
#include "app/chartviews/min_chart_dlg.h"
#include "app/chartviews/ta_view.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/xw_min.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "data/xmincontext.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "quote/module/q_events.h"
#include "tests/app/chartviews/min_view_world.h"
#include "tests/app/charts/xw_min_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace min_view_test;
using namespace qen::winui::testing;

namespace {

using PopUpChart = MinViewWorld;

// Only the symbol is filled in; a caller that needs a date or type sets it on the returned event.
template <class Event>
std::shared_ptr<Event> EventOf(const symbol_info& symbol)
{
    auto e = std::make_shared<Event>();
    e->symbol = symbol;
    return e;
}

TEST_F(PopUpChart, ADayBarOpensThePopUpOfThatSymbolAndDayWhichUnregistersWhenClosed)
{
    auto* chart = CreateViewOf<CTAView>(frame, CRect(0, 0, 800, 600));
    ASSERT_NE(chart, nullptr);
    const qen::xdate day(2024, 3, 12);
    std::wstring title;
    CEventReceiver* receiver = nullptr;
    bool registered = false;
    int margin = -1;
    // The handler must be in place before OnMessage, because the dialog runs its modal loop inside
    // that call. Everything about the dialog is therefore read in here and kept in locals for the
    // checks below.
    OnModalLoop([&](CWnd* d) {
        auto* popUp = dynamic_cast<CMinChartDlg*>(d);
        if (popUp) {
            CString text;
            d->GetWindowText(text);
            title = text.GetString();
            receiver = &popUp->GetReceiver();
            registered = page_test::single<CEventMan>().HasReceiver(receiver);
            margin = popUp->GetPane().GetPriceAxis()->GetMargins().left;
            EXPECT_EQ(popUp->GetContext().GetMinDataPosByDate(day), 0) << "the context holds the day";
            EXPECT_EQ(*popUp->GetPane().GetRect(), [&] {
                CRect client;
                d->GetClientRect(&client);
                return client;
            }()) << "the pane fills the dialog";
        }
        // Ends whichever dialog came up, not just the expected one. With another dialog the loop
        // still returns, and the test fails on the empty title instead of hanging.
        static_cast<CDialog*>(d)->EndDialog(IDCANCEL);
    });
    auto* msg = new XMessage(16);
    msg->AddParam(std::make_shared<XMsgParamSymbol>("Symbol", kStock));
    msg->AddParam(std::make_shared<XMsgParamDate>("Date", day));
    chart->OnMessage(msg);
    msg->Release();
    // The handler refers to locals of this test, so it is removed before they go out of scope.
    OnModalLoop({});

    const std::wstring name = XStr::ASC2UNC(GetSymbolNameEx(kStock)).GetString();
    EXPECT_EQ(title, name + L" 000001 20240312 分时图");
    EXPECT_TRUE(registered);
    EXPECT_EQ(margin, CMinChartDlg::kAxisMargin);
    ASSERT_NE(receiver, nullptr);
    // The pointer was taken while the dialog was open; the test uses it here just as a key for the
    // lookup and does not dereference it.
    EXPECT_FALSE(page_test::single<CEventMan>().HasReceiver(receiver));
}

TEST_F(PopUpChart, EventsOfOtherSymbolsOtherDatesAndAPastDaysLiveDataLeaveItUnchanged)
{
    CMinChartDlg dlg(frame);
    const qen::xdate day(2024, 3, 11);
    dlg.SetSymbol(kStock);
    dlg.SetDate(day);
    ASSERT_TRUE(dlg.Create(CMinChartDlg::kTemplate, frame));
    // The day held with a marker high that any re-binding replaces by the highest minute.
    dlg.ReplaceContext(xw_min_test::Minutes(kStock, 240, {120}));
    XMinContext& context = dlg.GetContext();
    context.m_fHigh = 99;

    auto recovery = [&](const symbol_info& symbol, const qen::xdate& date) {
        auto e = EventOf<dm_evt_min_recovery>(symbol);
        e->date = date;
        return e;
    };
    auto history = EventOf<dm_evt_history_recovery>(kIndex);
    history->type = 101;
    const std::shared_ptr<qen::evt::evtbase> ignored[] = {
        EventOf<dm_evt_new_memory>(kStock),       // a past day takes no snapshot
        EventOf<dm_evt_new_min>(kStock),          // nor a new minute
        recovery(kIndex, day),                    // another symbol
        recovery(kStock, qen::xdate(2024, 3, 8)), // another date
        EventOf<dm_evt_new_memory>(kIndex),
        history,
    };
    // The events go straight to the handler, one after another on the same dialog. The marker is
    // not set again in between, so the first failure names the event that re-bound, and later ones
    // may fail merely as a consequence.
    for (const auto& e : ignored) {
        dlg.OnDataEvent(e);
        EXPECT_EQ(context.m_fHigh, 99) << e->kind();
    }
    dlg.DestroyWindow();
}

TEST(MatrixPeriods, OkCollectsTheTickedBoxesInTableOrderAndAtMostEight)
{
    EnsureApplication();
    struct Case {
        std::vector<uint16_t> ticked;
        std::vector<uint16_t> returned;
    };
    // The second case shows that the result follows the box table and not the order given: 105, 1,
    // 101 comes back as 1, 101, 105. The third ticks twelve and gets eight back, losing 103 to
    // 106. In the last, 7 and 201 have no box, so nothing is ticked and OK returns an empty list.
    const Case cases[] = {
        {{101, 104, 105}, {101, 104, 105}},
        {{105, 1, 101}, {1, 101, 105}},
        {{1, 2, 3, 4, 5, 6, 101, 102, 103, 104, 106, 105}, {1, 2, 3, 4, 5, 6, 101, 102}},
        {{7, 201}, {}},
    };
    for (const Case& c : cases) {
        CMatrixCycleDlg dlg(nullptr);
        dlg.SetCycles(c.ticked);
        std::vector<uint16_t> shown;
        OnModalLoop([&](CWnd* d) {
            // Reads the boxes before OK is sent, so `shown` holds what SetCycles ticked. The limit
            // of eight does not apply yet: the third case must show all twelve.
            for (const CMatrixCycleDlg::Box& box : CMatrixCycleDlg::Boxes())
                if (static_cast<CButton*>(d->GetDlgItem(box.control))->GetCheck() == BST_CHECKED) shown.push_back(box.type);
            // The same command the OK button sends, so the dialog collects its boxes by its normal
            // route and DoModal returns IDOK.
            d->SendMessage(WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        OnModalLoop({});
        std::vector<uint16_t> known = c.ticked;
        // Periods without a box cannot appear in `shown`, so they are taken out of the expected
        // list. Both lists are then sorted, since one is in table order and the other in the order
        // of the case.
        std::erase_if(known, [](uint16_t t) { return t == 7 || t == 201; });
        std::sort(known.begin(), known.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, known) << "the given periods tick their boxes";
        EXPECT_EQ(dlg.GetCycles(), c.returned);
    }
}

}  // namespace
