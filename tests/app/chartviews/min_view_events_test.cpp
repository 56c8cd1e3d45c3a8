// The intraday view's data events over days held in memory: which snapshots and minutes bind the
// price pane again, and the related-quotes entry when the factory cannot make that view.
#include "app/charts/chart_curve.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/xw_min.h"
#include "app/pages/view_manager.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "platform/winui/testing.h"
#include "quote/module/q_events.h"
#include "tests/app/chartviews/min_view_world.h"
#include "tests/app/charts/xw_min_fixture.h"
#include "tools/quote-server/record_builder.h"

#include <memory>
#include <string>
#include <vector>

using namespace min_view_test;
using namespace qen::winui::testing;

namespace min_view_test {
// A view whose window cannot be made.
class UnmakeableView : public CBaseView {
    DECLARE_DYNCREATE(UnmakeableView)

protected:
    int OnCreate(LPCREATESTRUCT) override { return -1; }
};
IMPLEMENT_DYNCREATE(UnmakeableView, CBaseView)
}  // namespace min_view_test

namespace {

constexpr int kMinutesPerDay = 240;
const qen::xdate kToday(2024, 3, 11);  // the fixture's one day

class MinViewEvents : public MinViewWorld {
protected:
    void SetUp() override
    {
        MinViewWorld::SetUp();
        view->ApplySymbol(kStock);
        view->ReplaceMinContext(xw_min_test::Minutes(kStock, kMinutesPerDay, {60}));
    }

    // The stock's snapshot as the server answers it.
    static void Snapshot(float previousClose, float high, float low, float price)
    {
        act_memory_response_pkt2 answer;
        answer.sym = kStock;
        dm_rec_info fields;
        fields.append({101, 102, 103, 106, 107, 108});
        answer.rs = quote_server::blank_records(fields, 1);
        quote_server::put_time(answer.rs, 0, 101, qen::xtime(100000u));
        quote_server::put_date(answer.rs, 0, 102, kToday);
        quote_server::put_number(answer.rs, 0, 103, price);
        quote_server::put_number(answer.rs, 0, 106, previousClose);
        quote_server::put_number(answer.rs, 0, 107, high);
        quote_server::put_number(answer.rs, 0, 108, low);
        ASSERT_EQ(dmc_QM::get_mutable_instance().recv_active_memory_recovery(answer), 0);
        qen::rs::recordset held;
        ASSERT_EQ(QuoApi::GetMemoryRecordsetByItemno(held, kStock, {102, 103, 106, 107, 108}), 0) << "the snapshot is held";
    }

    // Straight to the handlers: the receiver's queue paces snapshots by the load.
    void Deliver(const std::shared_ptr<qen::evt::evtbase>& e)
    {
        if (std::dynamic_pointer_cast<dm_evt_new_memory>(e)) view->OnNewMemoryEvent(e);
        else if (std::dynamic_pointer_cast<dm_evt_min_recovery>(e)) view->OnMinRecoveryEvent(e);
        Pump();
    }

    // Marks the day's first minute with a price no binding has copied yet (a new one each time):
    // the pane shows it only after binding again.
    double marker = 70.0;
    void MarkFirstMinute()
    {
        std::shared_ptr<XMinData> first;
        ASSERT_TRUE(view->GetMinContext().GetMinDataByPos(0, first));
        marker += 1.0;
        first->m_bufPrice[0] = marker;
    }
    bool BoundAgain() { return view->GetPricePane().GetPriceCurve()->GetValue(0) == marker; }
};

template <class Event>
std::shared_ptr<Event> EventOf(const symbol_info& symbol)
{
    auto e = std::make_shared<Event>();
    e->symbol = symbol;
    return e;
}

// A snapshot (1106) binds the pane again only when the previous close, the high or the low moved:
// a new last price alone is drawn from the minutes.
TEST_F(MinViewEvents, SnapshotBindsAgainOnlyWhenPreviousCloseHighOrLowChanged)
{
    struct Case {
        const char* what;
        float previousClose, high, low, price;
        bool bindsAgain;
    };
    const float close = 10, high = 11, low = 9, price = 10.5f;
    const Case cases[] = {
        {"the same snapshot", close, high, low, price, false},
        {"only the price", close, high, low, 10.75f, false},
        {"the previous close", 10.25f, high, low, price, true},
        {"the high", close, 11.5f, low, price, true},
        {"the low", close, high, 8.5f, price, true},
    };
    for (const Case& c : cases) {
        // From the base snapshot, bound.
        Snapshot(close, high, low, price);
        Deliver(EventOf<dm_evt_new_memory>(kStock));
        MarkFirstMinute();
        ASSERT_FALSE(BoundAgain()) << c.what;

        Snapshot(c.previousClose, c.high, c.low, c.price);
        Deliver(EventOf<dm_evt_new_memory>(kStock));
        EXPECT_EQ(BoundAgain(), c.bindsAgain) << c.what;
        EXPECT_FLOAT_EQ(view->GetMinContext().m_fHigh, c.high) << c.what << ": the snapshot was read";
    }
}

// Minutes of a day the view does not hold, and data of other symbols, leave the pane as it is.
TEST_F(MinViewEvents, MinutesOfADateNotHeldAndOtherSymbolsAreIgnored)
{
    Snapshot(10, 11, 9, 10.5f);
    Deliver(EventOf<dm_evt_new_memory>(kStock));
    MarkFirstMinute();
    auto minutes = [](const symbol_info& symbol, const qen::xdate& date) {
        auto e = EventOf<dm_evt_min_recovery>(symbol);
        e->date = date;
        return e;
    };
    const std::shared_ptr<qen::evt::evtbase> ignored[] = {
        minutes(kStock, qen::xdate(2024, 3, 8)),
        minutes(kIndex, kToday),
        EventOf<dm_evt_new_memory>(kIndex),
    };
    for (const auto& e : ignored) {
        Deliver(e);
        EXPECT_FALSE(BoundAgain()) << e->kind();
        EXPECT_EQ(view->GetMinContext().GetMinDataSize(), 1) << e->kind();
    }
}

// The related-quotes entry is a toggle the bar checks on the click itself: when the view cannot
// be made, the entry goes back to unchecked and the layout stays without it.
TEST_F(MinViewEvents, RelatedQuotesTheFactoryCannotMakeLeaveTheEntryUnchecked)
{
    page_test::single<CViewManager>().RegisterViewClass(43, RUNTIME_CLASS(UnmakeableView));
    struct Unregister {
        ~Unregister() { page_test::single<CViewManager>().RegisterViewClass(43, nullptr); }
    } unregister;
    view->ApplySymbol(kIndex);
    view->OnQuickBarCommand(CMinView::kIndicator);
    const CRect time = view->GetTimeRect();
    ASSERT_EQ(Checked(), std::vector<int>{CMinView::kIndicator});

    XWQuickBar& bar = view->GetStudyBar();
    const int index = bar.IndexOf(CMinView::kRelatedQuotes);
    ASSERT_GE(index, 0);
    CRect cell(bar.GetItems()[static_cast<size_t>(index)].cell);
    ASSERT_FALSE(cell.IsRectEmpty());
    bar.LocalToClient(&cell);
    Click(view, cell.CenterPoint());
    Pump();

    EXPECT_FALSE(view->IsRelatedShown());
    EXPECT_EQ(view->GetRelatedView(), nullptr);
    EXPECT_EQ(Checked(), std::vector<int>{CMinView::kIndicator}) << "the entry the click checked is unchecked again";
    EXPECT_EQ(view->GetTimeRect(), time);
}

}  // namespace
