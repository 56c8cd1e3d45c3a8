// The two-period matrix view against the loopback quote server, its analysis requests counted
// where they arrive: showing the page it already shows asks nothing again, the minute's
// re-request asks only while the members' market is open, and its answer reaches the cells at the
// next 2-second tick.
#include "app/config/config.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/shell/event_man.h"
#include "base/clock.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/pkt/packets.h"
#include "tests/app/pages/event_witness.h"
#include "tests/app/pages/page_world.h"
#include "tests/app/shell/frame/loopback_login.h"
#include "tools/quote-server/analysis_states.h"

#include <chrono>

namespace {

namespace ui = qen::winui::testing;
using namespace std::chrono_literals;
using page_test::single;

class DBMatrixAtServer : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        clock.set_local(2024, 3, 15, 10, 0, 0);
        ASSERT_NO_FATAL_FAILURE(loopback.start("tester"));
        quote_fixture::write_installation(quotes.path(), quote_server::server_installation(dmc_test::small_data()));
        ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
        ASSERT_TRUE(QuoApi::AddMarket(1));
        frame = MakeFrame(CSize(1000, 700));
        view = CreateViewOf<CDBMatrixListView>(frame, CRect(0, 0, 1000, 700));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (view) view->DestroyWindow();
        single<CEventMan>().Stop();
        single<CConfig>().GetDBMatrixConfig() = CDBMatrixConfig();
        PageWorld::TearDown();
        NetApi::Stop();
        QuoApi::Uninitialize();
        loopback.stop();
    }

    uint64_t Asked() const { return loopback.server->requests_seen(ta_item_memory_request_pkt2::ID); }
    // Waits until the server has seen `count` analysis requests, then lets a little more arrive.
    uint64_t AskedOnceAt(uint64_t count)
    {
        EXPECT_TRUE(ui::PumpUntil([&] { return Asked() >= count; }, 30000)) << count;
        ui::Pump(200);
        return Asked();
    }
    // The market of the page's members as the client believes it: open (status 2) or closed (0).
    void SetMarketOpen(bool open)
    {
        market_status_response_pkt2 status;
        status.market = 1;
        status.date = qen::xdate(20240315);
        status.time = qen::xtime(100000);
        status.status = open ? 2 : 0;
        dmc_QM::get_mutable_instance().recv_market_status_recovery(status);
    }

    // The stroke states as the server serves them, each its own entry.
    static std::vector<MatrixItem> ServedStrokes()
    {
        std::vector<MatrixItem> states;
        for (const int32_t value : quote_server::allowed_analysis_values(6002)) {
            const std::string text = QuoApi::GetTAMemoryString(6002, value);
            states.push_back({value, text, text});
        }
        return states;
    }
    int PlacedMembers() const
    {
        int placed = 0;
        for (const DBMatrixCell& cell : view->GetGrid().Cells()) placed += static_cast<int>(cell.members.size());
        return placed;
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    frame_test::loopback_login loopback;
    temp_folder quotes;
    page_test::TestFrame* frame = nullptr;
    CDBMatrixListView* view = nullptr;
};

// Each shown page asks once per period of the matrix (the construction periods: week, day, 60
// minutes).
constexpr uint64_t kPeriodsAsked = 3;

TEST_F(DBMatrixAtServer, the_page_shown_again_asks_nothing_again)
{
    const uint64_t before = Asked();
    view->OnCommand(1204);
    ASSERT_FALSE(view->GetMembers().empty());
    EXPECT_EQ(AskedOnceAt(before + kPeriodsAsked), before + kPeriodsAsked);
    view->OnCommand(1204);
    // A rebuild behind it asks again: its requests arrive after any the repeated page sent.
    view->Rebuild();
    EXPECT_EQ(AskedOnceAt(before + 2 * kPeriodsAsked), before + 2 * kPeriodsAsked);
}

TEST_F(DBMatrixAtServer, the_minute_tick_asks_again_only_while_the_market_is_open)
{
    view->OnCommand(1204);
    ASSERT_FALSE(view->GetMembers().empty());
    const uint64_t shown = AskedOnceAt(kPeriodsAsked);
    struct Case {
        bool open;
        uint64_t asked;
    };
    uint64_t expected = shown;
    for (const Case c : {Case{false, 0}, Case{true, kPeriodsAsked}, Case{false, 0}}) {
        SCOPED_TRACE(c.open);
        SetMarketOpen(c.open);
        clock.advance(std::chrono::milliseconds(CDBMatrixListView::kRequestMs));
        ui::Pump();
        expected += c.asked;
        // A rebuild asks for every member: the tick's requests, if any, are in before its.
        view->Rebuild();
        expected += kPeriodsAsked;
        EXPECT_EQ(AskedOnceAt(expected), expected);
    }
}

TEST_F(DBMatrixAtServer, the_answer_to_the_minute_request_fills_the_cells_at_the_next_tick)
{
    single<CConfig>().GetDBMatrixConfig().StrokeItems = ServedStrokes();
    view->Rebuild();  // the cells of the served states; no page yet, nothing asked
    ASSERT_FALSE(view->GetGrid().Cells().empty());
    ASSERT_TRUE(single<CEventMan>().Start());
    view->SubscribeEvents();
    // The page's own requests go unanswered: only the minute's answer can fill the cells.
    loopback.server->never_answer(ta_item_memory_request_pkt2::ID);
    view->OnCommand(1204);
    ASSERT_FALSE(view->GetMembers().empty());
    const uint64_t shown = AskedOnceAt(kPeriodsAsked);
    clock.advance(std::chrono::milliseconds(CDBMatrixListView::kStatesMs));
    ui::Pump();
    ASSERT_FALSE(view->IsDirty());
    ASSERT_EQ(PlacedMembers(), 0);

    // Each of the minute's requests is answered by one 1134.
    page_test::EventWitness answers(single<CEventMan>(), {1134});
    loopback.server->clear_faults();
    SetMarketOpen(true);
    clock.advance(std::chrono::milliseconds(CDBMatrixListView::kRequestMs - CDBMatrixListView::kStatesMs));
    ui::Pump();
    AskedOnceAt(shown + kPeriodsAsked);
    ASSERT_TRUE(answers.AwaitOffered(static_cast<int>(kPeriodsAsked)));
    ASSERT_TRUE(view->IsDirty()) << "the answers mark the cells";
    EXPECT_EQ(PlacedMembers(), 0) << "not before the tick";
    clock.advance(std::chrono::milliseconds(CDBMatrixListView::kStatesMs));
    ui::Pump();
    EXPECT_GT(PlacedMembers(), 0) << "at the tick, without a new activation";
    EXPECT_FALSE(view->IsDirty());
}

}  // namespace
