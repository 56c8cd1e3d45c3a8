// The signal monitor over the client's real quote module: stored signals newest first, the
// watched keys and periods, the tabs, pushed signals at the next refresh, page requests while
// the server reports more, the chart messages of a double click and the export.
#include "app/alerts/staring_overview_dlg.h"
#include "app/alerts/staring_plate_dlg.h"
#include "app/pages/page_owner.h"
#include "app/alerts/staring_plate_ids.h"
#include "app/alerts/staring_set_dlg.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "tests/app/alerts/staring_range_source.h"
#include "app/charts/chart_color.h"
#include "app/config/config.h"
#include "app/config/signo_config.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/xpath.h"
#include "dmc/dmc_QM.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "platform/winui/testing_timers.h"
#include "quote/module/q_events.h"
#include "tests/data/kline_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/record_builder.h"

#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace {

using namespace qen::winui::testing;
using namespace std::chrono_literals;

// Feeds built signal records to the monitor along two paths and checks its list, timers and posted
// messages. Test signals become record sets, which go either into the quote data manager, to be
// read at a start, or straight to the monitor's receiver as events. The fixture sets up
// configuration, a hidden owner frame and a clock that moves only when a test advances it, so
// timer work needs both a clock step and a message pump. Configuration lives in process-wide
// singletons reached through the helper below, so a setting changed by one test outlives it unless
// it is set again.
template <class T> T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// Signals are stored under market 16 throughout the fixture tests, which makes the monitor work
// with group 3; StaringSignalGroup gives 1 where that market is absent.
constexpr uint8_t kOverseas = 16;
constexpr uint16_t kDay = 101, kFiveMinutes = 5, kOneMinute = 1;
constexpr uint16_t kMacd = 3, kKdj = 4;
// A set top bit marks a bottom signal. 0x8001 is 32769 in decimal, the form in which the catalogue
// written by SetUp spells it.
constexpr uint16_t kTop = 2, kBottom = 0x8001;

// One signal in plain values. The time is a decimal HHMMSS number without a leading zero, so 93000
// is 09:30:00. The default value of 1.5 is what the value column later shows as 1.500.
struct signal_spec {
    std::string code;
    uint32_t time;
    uint16_t period, indicator, signal;
    float value = 1.5f;
};

// Signal records as the server sends them, one per signal, in its fields.
qen::rs::recordset signal_records(const std::vector<signal_spec>& signals)
{
    // The field numbers are the contract with the reader of the records: every put call below
    // names one of these seven, and a field left out here would have no column to be written to.
    dm_rec_info fields;
    fields.append({1, 2, 101, 23, 24, 103, 25});
    qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(signals.size()));
    for (uint32_t row = 0; row < signals.size(); ++row) {
        // Rows keep the order of the input, so the caller decides which signal counts as oldest:
        // the first one given.
        const signal_spec& s = signals[row];
        quote_server::put_number(rs, row, 1, kOverseas);
        quote_server::put_text(rs, row, 2, s.code);
        quote_server::put_time(rs, row, 101, qen::xtime(s.time));
        quote_server::put_number(rs, row, 23, s.period);
        quote_server::put_number(rs, row, 24, s.indicator);
        quote_server::put_number(rs, row, 103, s.value);
        quote_server::put_number(rs, row, 25, s.signal);
    }
    return rs;
}

// A signal of the market-16 group as the server pushes it.
ta_signal_broadcast_pkt2 pushed(const signal_spec& s)
{
    // The symbol stands both in the packet and in its single record; both are built from the same
    // signal, so they agree. The date equals the trade date SetUp gives market 2, which places the
    // signal in the current day.
    ta_signal_broadcast_pkt2 pkt;
    pkt.sym = symbol_info{kOverseas, s.code};
    pkt.date = qen::xdate(20240315u);
    pkt.time = qen::xtime(s.time);
    pkt.rs = signal_records({s});
    return pkt;
}

// A page of the day's list as the server answers a page request (oldest first), for a position
// that reports more pages before it.
ta_signal_response_pkt2 page_of(const std::vector<signal_spec>& signals)
{
    // Group 3 is the group the monitor asks for when market 16 exists. Any position other than 0
    // announces further pages, so 100 keeps the monitor asking, while 0 would end the requests.
    ta_signal_response_pkt2 page;
    page.group = 3;
    page.pos = 100;
    page.rs = signal_records(signals);
    return page;
}

// The same signal as the dispatcher hands it to the monitor's receiver.
std::shared_ptr<dm_evt_new_ta_signal> pushed_event(const signal_spec& s)
{
    // Going through the packet gives the event the same records as a stored signal. The event
    // itself bypasses the data manager, so a signal sent this way is known to the monitor alone.
    const ta_signal_broadcast_pkt2 pkt = pushed(s);
    auto evt = std::make_shared<dm_evt_new_ta_signal>();
    evt->symbol = pkt.sym;
    evt->time = pkt.time;
    evt->signals = pkt.rs;
    return evt;
}

// A frame that records the codes of the messages posted to it and what it passes on to the
// other screens.
class OwnerFrame : public CWnd, public CPageOwner {
public:
    // Holds raw message pointers that this frame owns once they arrive. Clearing the vector does
    // not release them, so a test that empties it between rounds has to call Release on each one
    // first.
    std::vector<XMessage*> received;
    std::vector<symbol_info> broadcastSymbols;
    std::vector<unsigned char> broadcastForces;

    bool IsMainScreen() const override { return true; }
    int GetScreenIndex() const override { return 0; }
    CPageFrame* GetPageFrame() const override { return nullptr; }
    void UpdatePageCaption() override {}
    void BroadcastSymbol(const symbol_info& symbol, unsigned char) override { broadcastSymbols.push_back(symbol); }
    void BroadcastForce(unsigned char value) override { broadcastForces.push_back(value); }
    void BroadcastBlock(const block_info&) override {}
    void BroadcastShowStudy(const symbol_info&, unsigned short, const std::string&) override {}

    ~OwnerFrame() override
    {
        // Releases what a test left behind; messages already released must have been taken out of
        // the vector, or they would be released twice here.
        for (XMessage* m : received) m->Release();
    }
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
    {
        // Takes over just the application's own message and leaves the rest to the base class. The
        // pointer in lp is kept rather than released, so tests can read its parameters after the
        // pump has returned. A null pointer is answered with 1 but not recorded.
        if (m != QEN_XWM_XMESSAGE) return CWnd::WindowProc(m, wp, lp);
        if (auto* msg = reinterpret_cast<XMessage*>(lp)) received.push_back(msg);
        return 1;
    }
    std::vector<int> codes() const
    {
        std::vector<int> out;
        for (XMessage* m : received) out.push_back(m->GetCode());
        return out;
    }
};

// Gives each test a fresh world, installation folder, signal configuration and owner frame. The
// monitor is not created here, because several tests must store signals or choose the current
// symbol before it starts.
class StaringPlate : public kline_test::local_world {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override
    {
        // The base world comes first, since the market and its trade date are added to it.
        // TearDown runs the other way round and closes the base world after the windows are gone.
        local_world::SetUp();
        ASSERT_TRUE(QuoApi::AddMarket(2));  // its trade date names the signals' day
        trading_on(2, 20240315);
        // An installation of the test's own: the program's folder beside the test executable is
        // never written.
        XPath::SetProgramFileSource([root = installation.path()] { return root + "/bin/velmor"; });
        // A catalogue of three signals in the installation's system folder.
        std::ofstream(XPath::CombinePath(XPath::GetSysPath(0), "SigNo.xml"))
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><SIGNO_V1><ITEMS>"
               "<ITEM SIGID=\"3\" SIGNAL=\"2\" S=\"t\" N=\"m\" C=\"1\"/>"
               "<ITEM SIGID=\"3\" SIGNAL=\"32769\" S=\"b\" N=\"m\" C=\"1\"/>"
               "<ITEM SIGID=\"4\" SIGNAL=\"32769\" S=\"b\" N=\"k\" C=\"1\"/></ITEMS>"
               "<HIS_TYPE><HIS_T H=\"1\" C=\"0\"/><HIS_T H=\"5\" C=\"1\"/><HIS_T H=\"101\" C=\"1\"/></HIS_TYPE>"
               "<SECTIONS/><SYMBOLS/></SIGNO_V1>";
        // The singleton still carries what an earlier test set, so it is replaced by a default
        // object before the catalogue is loaded. Load has to follow the redirected path and the
        // written file, and the watched sets come after Load so that they are what counts.
        CSigNoConfig& config = single<CSigNoConfig>();
        config = CSigNoConfig();
        ASSERT_TRUE(config.Load());
        // Watches two of the three catalogued signals. The KDJ bottom stays known but unwatched,
        // which lets tests tell the catalogue apart from the filter; the one-minute period is left
        // out below for the same reason.
        config.SetWatchedSignals({SigNoKey(kMacd, kTop), SigNoKey(kMacd, kBottom)});
        config.SetWatchedPeriods({kDay, kFiveMinutes});
        config.SetAutoRefresh(true);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    }

    void TearDown() override
    {
        // The monitor holds a pointer to the owner frame, so its window and object go before the
        // frame does. The check covers tests that failed before the window was created.
        if (plate && plate->GetSafeHwnd()) plate->DestroyWindow();
        plate.reset();
        owner.DestroyWindow();
        ResetHooks();
        local_world::TearDown();
        XPath::SetProgramFileSource(nullptr);
    }

    void store(const signal_spec& s)
    {
        // Results below 100 count as accepted. A failed ASSERT leaves only this helper, which is
        // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_LT(dmc_QM::get_mutable_instance().recv_new_ta_signal(pushed(s)), 100) << s.code;
    }

    // Opens the monitor, runs its start (200 ms) and first refresh (200 ms more).
    void open_and_start()
    {
        plate = std::make_unique<CStaringPlateDlg>(&owner, nullptr);
        ASSERT_TRUE(plate->Create());
        // Two steps instead of one of 400 ms: each advance ends with a pump, so whatever the start
        // sets going is in place before the clock moves on to the refresh.
        advance(200ms);
        advance(200ms);
    }

    void advance(std::chrono::milliseconds step)
    {
        // Moving the clock makes timers due and the pump delivers their messages; without the
        // pump, the window would not have handled them when the next check runs.
        clock.advance(step);
        Pump();
    }

    std::vector<std::string> shown_codes() const
    {
        std::vector<std::string> out;
        // Walks the shown rows, not the held ones. A signal that has arrived but waits for the
        // next refresh is therefore absent from the result, although GetHeldCount already includes
        // it.
        for (int row = 0; row < plate->GetShownCount(); ++row) out.push_back(plate->GetRow(row)->symbol.code);
        return out;
    }

    // As the frame does: the screen's current symbol changes, then the monitor is told.
    void post_symbol(const std::string& code)
    {
        single<CSymbolManager>().SetCurrentSymbol(symbol_info{kOverseas, code}, 0);
        // The message is posted, not sent, so the monitor has seen it only after the pump below.
        XMsgSender(plate.get()).PostSymbol(symbol_info{kOverseas, code}, 0);
        Pump();
    }

    temp_folder installation;
    OwnerFrame owner;
    std::unique_ptr<CStaringPlateDlg> plate;
};

// The key is the indicator times 100000 plus the signal read as unsigned. Indicator 3 with 0x8001
// gives 300000 + 32769 = 332769; read as a signed 16-bit number the signal would be -32767 and the
// key 267233, which matches nothing in the catalogue.
TEST(StaringSignalKey, BottomSignalsEnterTheKeyUnsignedAndTheGroupFollowsMarket16)
{
    struct key_case {
        uint16_t indicator, signal;
        int32_t key;
        bool bottom;
    };
    for (const key_case& c : {key_case{3, 2, 300002, false}, key_case{3, 0x8001, 332769, true},
                              key_case{8, 0x800A, 832778, true}}) {
        xtasignal_t signal;
        signal.item24 = c.indicator;
        signal.item25 = c.signal;
        EXPECT_EQ(StaringSignalKey(signal), c.key) << c.indicator << "/" << c.signal;
        EXPECT_EQ(IsBottomSignal(signal), c.bottom) << c.signal;
    }
    EXPECT_EQ(StaringSignalGroup(true), 3);
    EXPECT_EQ(StaringSignalGroup(false), 1);
}

// Six signals go in and three come out. The watched keys are 300002 and 332769: DDD has key 400002
// and EEE 332770, so both drop out by key, while CCC has a watched key but a one-minute period. A
// signal needs both its key and its period watched.
TEST_F(StaringPlate, StoredSignalsShowNewestFirstAfterTheStartAndOnlyWatchedKeysAndPeriods)
{
    const struct {
        signal_spec spec;
        bool watched;
    } stored[] = {
        {{"AAA", 93000, kDay, kMacd, kTop}, true},
        {{"BBB", 93100, kFiveMinutes, kMacd, kBottom}, true},
        {{"CCC", 93200, kOneMinute, kMacd, kTop}, false},  // period not watched
        {{"DDD", 93300, kDay, kKdj, kTop}, false},         // key not watched
        {{"EEE", 93400, kDay, kMacd, 0x8002}, false},      // bottom of another key
        {{"FFF", 93500, kFiveMinutes, kMacd, kTop}, true},
    };
    for (const auto& s : stored) ASSERT_NO_FATAL_FAILURE(store(s.spec));

    plate = std::make_unique<CStaringPlateDlg>(&owner, nullptr);
    ASSERT_TRUE(plate->Create());
    // The tab is chosen before the start, so the load at 200 ms already runs without the symbol
    // filter of the tab the monitor opens on.
    plate->SelectTab(CStaringPlateDlg::kAllTab);
    advance(200ms);
    EXPECT_EQ(plate->GetGroup(), 3) << "market 16 exists";
    EXPECT_EQ(plate->GetShownCount(), 0) << "the list grows at the refresh";
    advance(200ms);
    EXPECT_EQ(shown_codes(), (std::vector<std::string>{"FFF", "BBB", "AAA"}));
    EXPECT_EQ(plate->GetList().GetItemCount(), 3);
    // Column 0 turns 93500 into hours and minutes followed by a space. The row past the end yields
    // an empty text instead of failing, so the list control may ask for one.
    EXPECT_EQ(plate->CellText(0, 0), L"09:35 ");
    EXPECT_EQ(plate->CellText(0, 5), L"1.500");
    EXPECT_EQ(plate->CellText(3, 0), L"") << "past the held signals";

    // Bottoms in the rising colour, tops in the falling one.
    EXPECT_EQ(plate->RowTextColor(1), XGetColor(12));
    // Row 0 is FFF, a top, and row 1 is BBB, a bottom. The comparison of the two colours below
    // matters because equal colours would let both earlier checks pass with the cases swapped.
    EXPECT_EQ(plate->RowTextColor(0), XGetColor(13));
    EXPECT_NE(XGetColor(12), XGetColor(13));

    // The window sits in the bottom-right corner of the screen.
    CRect window;
    plate->GetWindowRect(&window);
    EXPECT_EQ(window.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(window.bottom, GetSystemMetrics(SM_CYSCREEN));
}

// Entering the held signals and showing them are separate steps. NEW is held as soon as its event
// is pumped, yet the row appears only when the refresh timer has run its full 3000 ms, checked
// here as 2900 ms without it and 100 ms more with it.
TEST_F(StaringPlate, APushedSignalAppearsAtTheNextThreeSecondRefresh)
{
    ASSERT_NO_FATAL_FAILURE(store({"AAA", 93000, kDay, kMacd, kTop}));
    ASSERT_NO_FATAL_FAILURE(open_and_start());
    plate->SelectTab(CStaringPlateDlg::kAllTab);
    // Selecting a tab rebuilds the shown list at once, with no clock step needed. The pushed
    // signals below take the slower path.
    ASSERT_EQ(shown_codes(), (std::vector<std::string>{"AAA"}));

    plate->Receiver().OnEvent(pushed_event({"NEW", 100000, kDay, kMacd, kBottom}));
    plate->Receiver().OnEvent(pushed_event({"OFF", 100001, kOneMinute, kMacd, kBottom}));
    Pump();
    // AAA and NEW make two. OFF has a watched key but a one-minute period, and it is refused on
    // arrival rather than hidden when the list is drawn.
    EXPECT_EQ(plate->GetHeldCount(), 2) << "the unwatched period never enters";
    EXPECT_EQ(plate->GetShownCount(), 1);
    advance(2900ms);
    EXPECT_EQ(plate->GetShownCount(), 1);
    advance(100ms);
    EXPECT_EQ(shown_codes(), (std::vector<std::string>{"NEW", "AAA"}));
}

TEST_F(StaringPlate, TheCurrentTabFollowsSymbolMessagesAndOtherTabsIgnoreThem)
{
    for (const signal_spec& s : {signal_spec{"AAA", 93000, kDay, kMacd, kTop}, signal_spec{"BBB", 93100, kDay, kMacd, kTop},
                                 signal_spec{"AAA", 93200, kFiveMinutes, kMacd, kBottom}})
        ASSERT_NO_FATAL_FAILURE(store(s));
    // The current symbol must be known before the current tab is selected, because that tab
    // filters by it. AAA has two of the three stored signals, one top and one bottom, so the
    // filter goes by symbol alone.
    single<CSymbolManager>().SetCurrentSymbol(symbol_info{kOverseas, "AAA"}, 0);
    ASSERT_NO_FATAL_FAILURE(open_and_start());

    plate->SelectTab(CStaringPlateDlg::kCurrentTab);
    EXPECT_EQ(shown_codes(), (std::vector<std::string>{"AAA", "AAA"}));
    post_symbol("BBB");
    // The old symbol's rows vanish immediately, while the new symbol's rows wait for the refresh.
    // Between the two the list is empty, so it never shows signals of the previous symbol.
    EXPECT_EQ(plate->GetShownCount(), 0) << "emptied; shown at the next refresh";
    advance(3000ms);
    EXPECT_EQ(shown_codes(), (std::vector<std::string>{"BBB"}));
    post_symbol("ZZZ");
    advance(3000ms);
    EXPECT_TRUE(shown_codes().empty()) << "a symbol without signals empties the list";

    plate->SelectTab(CStaringPlateDlg::kAllTab);
    ASSERT_EQ(plate->GetShownCount(), 3);
    post_symbol("AAA");
    advance(3000ms);
    EXPECT_EQ(plate->GetShownCount(), 3) << "other tabs ignore the message";

    // The range tab takes the monitored symbols.
    single<CSigNoConfig>().SetSymbols({symbol_info{kOverseas, "BBB"}});
    // The configured symbols are set first and the tab selected afterwards, since the selection is
    // what applies them to the list.
    plate->SelectTab(CStaringPlateDlg::kRangeTab);
    EXPECT_EQ(shown_codes(), (std::vector<std::string>{"BBB"}));
}

TEST_F(StaringPlate, PagesAreAskedEvery500MsWhileTheServerReportsMoreAndAStartAsksAgain)
{
    ASSERT_NO_FATAL_FAILURE(open_and_start());
    // Timer 4 runs right after a start although no further page is reported yet: the first request
    // still has to go out. It is therefore not the same thing as IsMorePending, which turns true
    // only with a report.
    EXPECT_EQ(TimerPeriod(plate.get(), 4), 500);
    EXPECT_FALSE(plate->IsMorePending());

    // Builds the report for the group the monitor works with. Only the position varies: 100 stands
    // for more pages to come and 0 for the end of the list.
    auto recovery = [](int32_t position) {
        auto evt = std::make_shared<dm_evt_ta_signal_recovery>();
        evt->group = 3;
        evt->position = position;
        return evt;
    };
    plate->Receiver().OnEvent(recovery(100));
    Pump();
    EXPECT_TRUE(plate->IsMorePending());
    EXPECT_EQ(TimerPeriod(plate.get(), 4), 500);
    plate->Receiver().OnEvent(recovery(0));
    Pump();
    // TimerPeriod gives 0 for a timer that is not running, so this shows the timer as stopped, not
    // as running without delay.
    EXPECT_EQ(TimerPeriod(plate.get(), 4), 0) << "no more pages";

    // The frame's command on the open window: its request's pages must come again.
    plate->StartMonitor();
    EXPECT_EQ(TimerPeriod(plate.get(), 4), 500);
}

TEST_F(StaringPlate, ThePagesOfTheDaysListShowAsTheyArriveWhenTheListRefreshesItself)
{
    // The monitor opens before the server's answer: nothing is stored yet.
    ASSERT_NO_FATAL_FAILURE(open_and_start());
    plate->SelectTab(CStaringPlateDlg::kAllTab);
    ASSERT_EQ(plate->GetShownCount(), 0);

    // The data manager stores a page, and the dispatcher hands its report to the monitor.
    const auto arrives = [&](const std::vector<signal_spec>& signals) {
        const ta_signal_response_pkt2 page = page_of(signals);
        ASSERT_LT(dmc_QM::get_mutable_instance().recv_ta_signal_recovery(page), 100);
        auto report = std::make_shared<dm_evt_ta_signal_recovery>();
        report->group = page.group;
        report->position = page.pos;
        plate->Receiver().OnEvent(report);
        Pump();
    };
    ASSERT_NO_FATAL_FAILURE(arrives({{"AAA", 93000, kDay, kMacd, kTop}, {"BBB", 93100, kFiveMinutes, kMacd, kBottom}}));
    // No clock step lies between the report and this check: a page is shown on arrival, unlike a
    // single pushed signal, which waits for the three-second refresh.
    EXPECT_EQ(shown_codes(), (std::vector<std::string>{"BBB", "AAA"}));
    EXPECT_TRUE(plate->IsMorePending());

    // Without the self-refresh the list stays as it is until the user asks.
    single<CSigNoConfig>().SetAutoRefresh(false);
    ASSERT_NO_FATAL_FAILURE(arrives({{"CCC", 92900, kDay, kMacd, kTop}}));
    EXPECT_EQ(shown_codes(), (std::vector<std::string>{"BBB", "AAA"}));
}

// Switching the self-refresh off stops later arrivals from showing by themselves, but a start
// counts as the user's request. The rows must be there without a clock step, because no refresh
// would bring them later.
TEST_F(StaringPlate, WithAutoRefreshOffAStartStillShowsWhatItReloaded)
{
    ASSERT_NO_FATAL_FAILURE(store({"AAA", 93000, kDay, kMacd, kTop}));
    ASSERT_NO_FATAL_FAILURE(open_and_start());
    plate->SelectTab(CStaringPlateDlg::kAllTab);
    single<CSigNoConfig>().SetAutoRefresh(false);
    plate->StartMonitor();
    EXPECT_EQ(shown_codes(), (std::vector<std::string>{"AAA"}));
}

TEST_F(StaringPlate, ADoubleClickPostsTheChartMessagesInOrder)
{
    ASSERT_NO_FATAL_FAILURE(store({"AAA", 93000, kFiveMinutes, kMacd, kTop}));
    ASSERT_NO_FATAL_FAILURE(open_and_start());
    plate->SelectTab(CStaringPlateDlg::kAllTab);
    // The setting adds the period message, code 5, between the symbol and the closing message.
    // With it on, the codes are 1, 3, 5, 9 and the third one carries period 5 of the five-minute
    // signal; with it off, they are 1, 3, 9.
    for (const int ding : {1, 0}) {
        SCOPED_TRACE(ding);
        single<CConfig>().GetTAConfig().Ding = ding;
        owner.received.clear();
        plate->OpenChart(0);
        plate->OpenChart(1);  // no row: nothing
        Pump();
        const std::vector<int> expected = ding ? std::vector<int>{1, 3, 5, 9} : std::vector<int>{1, 3, 9};
        ASSERT_EQ(owner.codes(), expected);
        EXPECT_EQ(owner.received[0]->GetParamAs<XMsgParamULong>(0)->GetValue(), 5407u);
        EXPECT_EQ(owner.received[1]->GetParamAs<XMsgParamSymbol>(0)->GetValue(), (symbol_info{kOverseas, "AAA"}));
        if (ding) EXPECT_EQ(owner.received[2]->GetParamAs<XMsgParamUShort>(0)->GetValue(), kFiveMinutes);
        for (XMessage* m : owner.received) m->Release();
        owner.received.clear();
    }
}

// Runs both ways of opening a chart with synchronisation off and on, four rounds in all. With it
// on, each click passes on the symbol once and the force value 0; with it off, the frame is asked
// to pass on neither.
TEST_F(StaringPlate, ADoubleClickInTheMonitorOrItsOverviewReachesTheOtherScreensWhenSymbolsGoInStep)
{
    ASSERT_NO_FATAL_FAILURE(store({"AAA", 93000, kDay, kMacd, kTop}));
    ASSERT_NO_FATAL_FAILURE(open_and_start());
    plate->SelectTab(CStaringPlateDlg::kAllTab);
    plate->OnOverview();
    CStaringPlateOverviewDlg* overview = plate->GetOverview();
    ASSERT_NE(overview, nullptr);
    advance(200ms);
    // The overview gets its message target separately from the monitor; both point to the same
    // frame here, so one set of recorded calls serves both clicks.
    overview->SetTarget(&owner);
    CListCtrl& keys = overview->GetSignalList();
    for (int row = 0; row < keys.GetItemCount(); ++row)
        if (static_cast<int32_t>(keys.GetItemData(row)) == SigNoKey(kMacd, kTop)) overview->SelectSignalRow(row);
    ASSERT_EQ(overview->GetSymbolList().GetItemCount(), 1);

    const std::function<void()> clicks[] = {[&] { plate->OpenChart(0); }, [&] { overview->OpenChart(0); }};
    for (const auto& click : clicks)
        for (const int sync : {0, 1}) {
            SCOPED_TRACE(sync);
            single<CConfig>().GetInterfaceConfig().MMSymbolSync = sync;
            owner.broadcastSymbols.clear();
            owner.broadcastForces.clear();
            click();
            Pump();
            if (sync) {
                EXPECT_EQ(owner.broadcastSymbols, (std::vector<symbol_info>{{kOverseas, "AAA"}}));
                EXPECT_EQ(owner.broadcastForces, std::vector<unsigned char>{0});
            } else {
                EXPECT_TRUE(owner.broadcastSymbols.empty());
                EXPECT_TRUE(owner.broadcastForces.empty());
            }
        }
    // The setting sits in a process-wide object that the fixture does not reset, so it is put back
    // for the tests that follow.
    single<CConfig>().GetInterfaceConfig().MMSymbolSync = 0;
}

TEST(StaringSignals, AReplacingMergeEmptiesEvenWithoutSignalsAndExportTakesEachSymbolOnce)
{
    auto at = [](const std::string& code, uint16_t signal) {
        xtasignal_t s;
        s.symbol = symbol_info{1, code};
        s.item25 = signal;
        return s;
    };
    StaringSignals held;
    // The filter drops C and the other three are held with the last given first: A with 3, B with
    // 2, A with 1. Only the first TakeNewRows reports them as new.
    held.Merge({at("A", 1), at("B", 2), at("A", 3), at("C", 4)}, false, [](const xtasignal_t& s) { return s.item25 != 4; });
    EXPECT_EQ(held.TakeNewRows(), 3);
    EXPECT_EQ(held.TakeNewRows(), 0);
    EXPECT_EQ(held.Row(0)->item25, 3) << "the last given is in row 0";
    EXPECT_EQ(held.Row(3), nullptr);
    // A occurs twice among the rows but once in the result, at the place of its first row.
    EXPECT_EQ(held.Symbols(), (std::vector<symbol_info>{{1, "A"}, {1, "B"}}));
    // The second argument asks for replacement. Even with no signals to add and no filter, the old
    // contents and the shown count must go, or a tab without matches would keep the previous rows.
    held.Merge({}, true, {});
    EXPECT_EQ(held.Size(), 0);
    EXPECT_EQ(held.ShownCount(), 0);
}

TEST_F(StaringPlate, ExportAsksForABlockEvenFromAnEmptyList)
{
    ASSERT_NO_FATAL_FAILURE(open_and_start());
    int asked = 0;
    // DoModal would not return without an answer, so the hook cancels whatever dialog opens. Only
    // the block manager is counted, so another dialog in its place would be closed and still fail
    // the test.
    qen::winui::testing::OnModalLoop([&](CWnd* dialog) {
        if (dynamic_cast<CSelfBlockManagerDlg*>(dialog)) ++asked;
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    plate->OnExport();
    EXPECT_EQ(asked, 1);
    qen::winui::testing::OnModalLoop({});
}


TEST_F(StaringPlate, TheOverviewCountsEveryKeyWhateverTheFiltersAndListsOneKeyOldestFirst)
{
    for (const signal_spec& s : {signal_spec{"AAA", 93000, kDay, kMacd, kTop}, signal_spec{"BBB", 93100, kOneMinute, kMacd, kTop},
                                 signal_spec{"CCC", 93200, kDay, kKdj, kBottom}, signal_spec{"DDD", 93300, kDay, kMacd, kTop}})
        ASSERT_NO_FATAL_FAILURE(store(s));
    ASSERT_NO_FATAL_FAILURE(open_and_start());  // tab 自选: the monitor's list holds none of them
    plate->OnOverview();
    CStaringPlateOverviewDlg* overview = plate->GetOverview();
    ASSERT_NE(overview, nullptr);
    advance(200ms);

    CListCtrl& rows = overview->GetSignalList();
    // One row for each of the three catalogued signals, including the one that never occurred.
    // MACD top counts AAA, BBB and DDD, although BBB's one-minute period is unwatched; KDJ bottom
    // counts CCC and is not a watched key at all.
    ASSERT_EQ(rows.GetItemCount(), 3);
    std::map<int32_t, std::wstring> counts;
    for (int row = 0; row < rows.GetItemCount(); ++row)
        counts[static_cast<int32_t>(rows.GetItemData(row))] = rows.GetItemText(row, 2).GetString();
    const struct {
        int32_t key;
        const wchar_t* count;
    } expected[] = {{SigNoKey(kMacd, kTop), L"3"}, {SigNoKey(kKdj, kBottom), L"1"}, {SigNoKey(kMacd, kBottom), L"0"}};
    for (const auto& e : expected) EXPECT_EQ(counts[e.key], e.count) << e.key;

    // The symbol list of one key, oldest first, newest focused; a double click opens the chart.
    overview->SetTarget(&owner);
    for (int row = 0; row < rows.GetItemCount(); ++row)
        if (static_cast<int32_t>(rows.GetItemData(row)) == SigNoKey(kMacd, kTop)) overview->SelectSignalRow(row);
    ASSERT_EQ(overview->GetSymbolList().GetItemCount(), 3);
    EXPECT_EQ(overview->SymbolCellText(0, 0), L"09:30 ");
    EXPECT_EQ(overview->SymbolCellText(2, 0), L"09:33 ");
    EXPECT_EQ(overview->GetSymbolList().GetItemState(2, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));
    // Row 3 lies past the three symbols and must post nothing. Row 0 then sends 4403 in its first
    // message, where the monitor's own list sends 5407.
    overview->OpenChart(3);
    overview->OpenChart(0);
    Pump();
    ASSERT_FALSE(owner.received.empty());
    EXPECT_EQ(owner.received[0]->GetParamAs<XMsgParamULong>(0)->GetValue(), 4403u);
}


// Runs the settings over the test's block store; `drive` acts on the open dialog, then OK (1)
// or Cancel (2) ends it.
int RunSettings(CWnd* parent, const std::function<void(CStaringPlateSetDlg&)>& drive, int end_with)
{
    // The dialog keeps a pointer to the source, so the source is declared first and is destroyed
    // last. The hook must be set before DoModal, which does not return until the hook has sent the
    // closing command, and it is cleared before the locals it refers to go out of scope.
    staring_test::FakeSource source;
    CStaringPlateSetDlg settings(parent);
    settings.SetRangeSource(&source);
    OnModalLoop([&](CWnd*) {
        drive(settings);
        settings.SendMessage(WM_COMMAND, static_cast<WPARAM>(end_with), 0);
    });
    const auto result = settings.DoModal();
    OnModalLoop({});
    return static_cast<int>(result);
}

// Gives the first node with exactly this text, or -1 if there is none. The index is a node number,
// to be turned into a tree item through TreeItemOf.
int TreeNode(const CStaringPlateSetDlg& settings, const std::string& text)
{
    const auto& nodes = settings.GetRangeTree().Nodes();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].text == text) return static_cast<int>(i);
    return -1;
}

TEST_F(StaringPlate, SettingsWriteBackWhatTheyShowOnOkAndNothingOnCancel)
{
    CSigNoConfig& config = single<CSigNoConfig>();
    // A section is stored under the category and block name joined together. Only city is checked,
    // so its parent bank, which also has town, must come up partly checked.
    config.SetSections({{staring_test::kSw + "city", 1}});
    std::vector<uint16_t> periods_before;
    config.GetWatchedPeriods(periods_before);

    // OK unchanged: the same signals, periods and range; the stored level-2 block comes back
    // checked and its parent partly checked.
    ASSERT_EQ(RunSettings(&owner, [](CStaringPlateSetDlg& s) {
        // A failed ASSERT in this function leaves only the function; RunSettings still sends the
        // closing command, so the dialog does not stay open.
        const int city = TreeNode(s, "city"), bank = TreeNode(s, "bank");
        ASSERT_GE(city, 0);
        EXPECT_EQ(s.GetTree().GetCheckState(s.TreeItemOf(city)), CMutiTreeCtrl::kChecked);
        EXPECT_EQ(s.GetTree().GetCheckState(s.TreeItemOf(bank)), CMutiTreeCtrl::kPartlyChecked);
        EXPECT_EQ(s.GetSignalList().GetCount(), 3);
    }, IDOK), IDOK);
    EXPECT_TRUE(config.IsSignalWatched(SigNoKey(kMacd, kTop)));
    EXPECT_TRUE(config.IsSignalWatched(SigNoKey(kMacd, kBottom)));
    EXPECT_FALSE(config.IsSignalWatched(SigNoKey(kKdj, kBottom)));
    std::vector<uint16_t> periods_after;
    config.GetWatchedPeriods(periods_after);
    EXPECT_EQ(periods_after, periods_before);
    EXPECT_TRUE(config.GetAutoRefresh());
    std::map<std::string, int32_t> sections;
    config.GetSections(sections);
    EXPECT_EQ(sections.size(), 1u) << "the parent of a checked level-2 block is not recorded";
    // Symbol 2 belongs to city and is watched through it. Symbol 1 belongs to bank and town, so it
    // would be watched only if the partly checked parent had been saved as a section of its own.
    EXPECT_TRUE(config.IsSymbolWatched(staring_test::S("2")));
    EXPECT_FALSE(config.IsSymbolWatched(staring_test::S("1")));

    // Cancel after checking a whole category: nothing is written.
    ASSERT_EQ(RunSettings(&owner, [](CStaringPlateSetDlg& s) {
        s.GetTree().SetCheck(s.TreeItemOf(TreeNode(s, staring_test::kSw)), TRUE);
        s.CheckDlgButton(staring_ids::kAutoRefresh, BST_UNCHECKED);
    }, IDCANCEL), IDCANCEL);
    // Checking the whole category would have taken in symbol 1 through bank and town, so its
    // absence shows that the checks were dropped.
    EXPECT_FALSE(config.IsSymbolWatched(staring_test::S("1")));
    EXPECT_TRUE(config.GetAutoRefresh());
}

}  // namespace
