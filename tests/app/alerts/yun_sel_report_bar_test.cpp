// The report bar's preset screening against the loopback server, and which selection replies a
// waiting window takes: its own only, a plan reply by class, key and period, none past the time-out.
#include "app/alerts/cloud_select_wait.h"
#include "app/alerts/yun_sel_report_bar.h"
#include "platform/winui/stdctrls.h"
#include "quote/series/q_tamemory.h"
#include "platform/codec/dm_rec_info.h"
#include "tests/app/alerts/cloud_world.h"
#include "tools/quote-server/analysis_states.h"

#include <algorithm>
#include <chrono>

namespace {

using namespace screening_test;
using namespace std::chrono_literals;

// Each row starts a new wait, offers it one reply and then offers the same reply again. A taken
// reply has to end the wait and a refused one has to leave it on, which is why IsWaiting is
// expected to be the opposite of the taken column.
TEST(CloudSelectWait, TakesOnlyTheReplyToTheOutstandingRequest)
{
    // The manual clock moves only when a test advances it, so no wait in this test can end by
    // time. It is declared before scoped_clock, which is given a reference to it and is destroyed
    // first.
    qen::manual_clock clock;
    qen::scoped_clock in_force(clock);
    struct Case {
        const char* name;
        bool plan;  // else a condition selection waits
        std::uint8_t group;
        const char* key;
        std::uint16_t period;
        bool taken;
    };
    // The request waiting is plan (1, "K", 101) or a condition selection; the reply is the row's.
    const Case cases[] = {
        {"the plan asked for", true, 1, "K", 101, true},
        {"another class", true, 2, "K", 101, false},
        {"another key", true, 1, "J", 101, false},
        {"another period", true, 1, "K", 5, false},
        {"a condition reply to a plan wait", true, 0, "", 0, false},
        {"a condition reply", false, 0, "", 0, true},
        {"a plan reply to a condition wait", false, 1, "K", 101, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A wait per row matters: the refused rows end with the wait still on, and a condition
        // wait left over would make the next BeginSelect fail.
        CloudSelectWait wait;
        if (c.plan) wait.BeginPlan(1, "K", 101);
        else wait.BeginSelect();
        // The same three fields tell both kinds of reply apart: a plan reply carries its class,
        // key and period, a condition reply has group 0 and an empty key. In the row "another
        // period" only option differs, 5 against 101, and that alone is enough to be refused.
        auto reply = std::make_shared<dm_evt_ta_select_recovery>();
        reply->group = c.group;
        reply->plan = c.key;
        reply->option = c.period;
        EXPECT_EQ(wait.Take(reply), c.taken);
        EXPECT_EQ(wait.IsWaiting(), !c.taken);
        // This holds for both outcomes: after a taken reply nothing waits any more, and a refused
        // reply still does not match the wait that goes on.
        EXPECT_FALSE(wait.Take(reply)) << "nothing is taken twice";
    }
}

TEST(CloudSelectWait, TimesOutOnceAfterThirtySecondsAndTheNextRequestIsAnsweredAlsoAfterALostReply)
{
    qen::manual_clock clock;
    qen::scoped_clock in_force(clock);
    CloudSelectWait wait;
    // Makes a new reply object on each call. A reply first looked at while nothing waits stays
    // refused later, so one shared object would spoil the checks that follow.
    const auto condition_reply = [] { return std::make_shared<const dm_evt_ta_select_recovery>(); };
    ASSERT_TRUE(wait.BeginSelect());
    // The limit itself still belongs to the wait: at 30.000 s TimedOut is false, at 30.001 s it is
    // true.
    clock.advance(30s);
    EXPECT_FALSE(wait.TimedOut()) << "thirty seconds are still waited";
    clock.advance(1ms);
    // TimedOut is more than a query. The call that returns true also ends the wait, so a second
    // call returns false and a new BeginSelect can succeed.
    EXPECT_TRUE(wait.TimedOut());
    EXPECT_FALSE(wait.TimedOut()) << "reported once";
    EXPECT_FALSE(wait.IsWaiting());
    EXPECT_FALSE(wait.Take(condition_reply())) << "a late reply while nothing waits";
    ASSERT_TRUE(wait.BeginSelect());
    EXPECT_TRUE(wait.Take(condition_reply())) << "the reply of the new request";

    // Replies that never come: each request after one is answered by the next reply.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(wait.BeginSelect());
        clock.advance(31s);
        ASSERT_TRUE(wait.TimedOut());
        ASSERT_TRUE(wait.BeginSelect());
        // If a lost reply were still counted as owed, this reply would be used up for the old
        // request and Take would return false. Repeating the round also catches a count that grows
        // with each loss.
        EXPECT_TRUE(wait.Take(condition_reply()));
    }

    // A plan that timed out is no condition request's business either.
    wait.BeginPlan(1, "K", 101);
    clock.advance(31s);
    EXPECT_TRUE(wait.TimedOut());
    ASSERT_TRUE(wait.BeginSelect());
    EXPECT_TRUE(wait.Take(condition_reply()));
}

// The condition wait is shared between CloudSelectWait objects: while one holds it, BeginSelect of
// another returns false and leaves that object without a wait. Callers therefore have to look at
// the result before they send.
TEST(CloudSelectWait, OneWindowAtATimeWaitsForAConditionReplyAndTheFirstLookDecidesWhose)
{
    qen::manual_clock clock;
    qen::scoped_clock in_force(clock);
    const auto reply = [] { return std::make_shared<const dm_evt_ta_select_recovery>(); };
    // Every window sees every reply, in either order; only the one waiting takes it.
    for (const bool giver_looks_first : {true, false}) {
        SCOPED_TRACE(giver_looks_first ? "the window that gave up looks first" : "the new waiter looks first");
        CloudSelectWait gave_up, waiter;
        ASSERT_TRUE(gave_up.BeginSelect());
        EXPECT_FALSE(waiter.BeginSelect()) << "another window waits";
        EXPECT_FALSE(waiter.IsWaiting());
        clock.advance(31s);
        ASSERT_TRUE(gave_up.TimedOut());
        // A reply first looked at while nothing waits stays nobody's, also for a window that
        // begins to wait before it looks at it.
        const auto late = reply();
        // This look settles the reply for good. The waiter begins only afterwards, and although it
        // then waits for just this kind of reply, its own Take of the same object is refused.
        EXPECT_FALSE(gave_up.Take(late));
        ASSERT_TRUE(waiter.BeginSelect());
        EXPECT_FALSE(waiter.Take(late));
        const auto answer = reply();
        // The pointers change only the order of looking. The waiter is the expected taker in both
        // rounds, so the results are false then true in the first round and true then false in the
        // second.
        CloudSelectWait* first = giver_looks_first ? &gave_up : &waiter;
        CloudSelectWait* second = giver_looks_first ? &waiter : &gave_up;
        const bool first_took = first->Take(answer), second_took = second->Take(answer);
        EXPECT_EQ(first_took, first == &waiter);
        EXPECT_EQ(second_took, second == &waiter);
        EXPECT_FALSE(waiter.IsWaiting());
        EXPECT_FALSE(gave_up.IsWaiting());
    }
    // A window closed while it waited: the next window's request is answered by the next reply.
    {
        // The wait is still on when the object goes out of scope, so its destruction has to
        // release the shared condition wait; otherwise BeginSelect of the next window would be
        // refused.
        CloudSelectWait closed;
        ASSERT_TRUE(closed.BeginSelect());
    }
    CloudSelectWait next;
    ASSERT_TRUE(next.BeginSelect());
    EXPECT_TRUE(next.Take(reply()));
}

class ReportBar : public CloudWorld {
protected:
    void MakeBar()
    {
        bar = std::make_unique<CYunSelReportBar>(&frame, &frame);
        ASSERT_TRUE(bar->CreateBar());
    }
    // The window goes before its object, and both go before the base class takes down the frame
    // the bar was given. The checks let a test pass through that made no bar or has already
    // destroyed its window.
    void TearDown() override
    {
        if (bar && bar->GetSafeHwnd()) bar->DestroyWindow();
        bar.reset();
        CloudWorld::TearDown();
    }
    // SendMessage returns after the bar has handled the click, so a test can look at IsWaiting and
    // the messages said on the next line.
    void ClickSelect() { bar->SendMessage(WM_COMMAND, CYunSelReportBar::kSelect, 0); }
    void ChoosePreset(int row)
    {
        static_cast<CComboBox*>(bar->GetDlgItem(CYunSelReportBar::kPresets))->SetCurSel(row);
    }

    std::unique_ptr<CYunSelReportBar> bar;
};

TEST_F(ReportBar, PresetsAreSingleDailyConditions)
{
    MakeBar();
    struct Row {
        int row;
        std::uint16_t item;
    };
    for (const Row r : {Row{0, 6000}, Row{1, 6002}}) {
        ChoosePreset(r.row);
        // Declared inside the loop, so that nothing filled in for the first preset can stand in
        // for a field the second one leaves out.
        taselect_t condition;
        ASSERT_TRUE(bar->SelectedCondition(condition));
        EXPECT_EQ(condition.item, r.item);
        EXPECT_EQ(condition.type, 101);
        EXPECT_EQ(condition.code, 0);
        EXPECT_EQ(condition.value, -5);
    }
}

TEST_F(ReportBar, WithoutConnectionTheRequestFailsAndNothingWaits)
{
    MakeBar();
    // There was no LogIn, so the request cannot go out. The wait must not stay on after that, as
    // it would keep other windows from asking too.
    ClickSelect();
    EXPECT_EQ(said, std::vector<std::wstring>{L"发送云选股请求失败！"});
    EXPECT_FALSE(bar->IsWaiting());
}

TEST_F(ReportBar, TheReplyFillsTheBarsBlockAndTheFramesAreTold)
{
    LogIn();
    MakeBar();
    // A reply nobody asked for (another window's) is not the bar's.
    Push({{1, "600000"}});
    Deliver();
    EXPECT_TRUE(Members("信号云选股").empty());
    EXPECT_TRUE(frame.posts.empty());

    // Row 1 is the preset with item 6002, the same item the expected symbols are worked out from
    // below.
    ChoosePreset(1);
    ClickSelect();
    ASSERT_TRUE(bar->IsWaiting());
    ASSERT_TRUE(DeliverUntil([&] { return !bar->IsWaiting(); }));
    // What the bar posts to the frame arrives only when the message queue is run, which is why
    // this comes before the look at frame.posts.
    qen::winui::testing::Pump();
    const block_info block{Gbk("信号云选股"), Gbk("信号云选股")};
    EXPECT_EQ(frame.posts, std::vector<std::string>{"block " + block.name}) << "no page command from the bar";
    ASSERT_EQ(frame.broadcasts.size(), 1u);
    EXPECT_EQ(frame.broadcasts[0], block);
    EXPECT_EQ(Symbols().GetCurrentPage(frame.screen), GetBlockCmdId(block));
    // Every symbol whose generated 分笔 state of the day is 强势底形成.
    dm_rec_info fields;
    fields.append(23);
    fields.append(6002);
    std::vector<symbol_info> expected;
    for (const auto& m : quote_server::server_installation(dmc_test::small_data()).markets)
        for (const auto& spec : m.symbols) {
            const symbol_info s{m.id, spec.code};
            // The expected states come from the server's own generator with the same seed, period
            // and day, so the test needs no fixed list of symbols.
            const auto record = quote_server::analysis_record(dmc_test::small_data().seed, s, 101, qen::xdate(20240315u), fields);
            int32_t state = 0;
            record.get_field(0, record.get_fieldinfo_pos(6002)).get(state);
            // The preset's code 0 with value -5 selects the states equal to -5, so the expected
            // list uses plain equality.
            if (state == -5) expected.push_back(s);
        }
    auto members = Members("信号云选股");
    std::sort(members.begin(), members.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(members, expected);
    // Two empty lists would also be equal; this makes sure the comparison above had something to
    // compare.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(said, std::vector<std::wstring>{L"共选出" + std::to_wstring(expected.size()) + L"只股票"});
}

TEST_F(ReportBar, WhileOneBarWaitsAnotherIsRefusedAndTheReplyIsPublishedOnce)
{
    LogIn();
    MakeBar();
    auto other = std::make_unique<CYunSelReportBar>(&frame, &frame);
    ASSERT_TRUE(other->CreateBar());
    ClickSelect();
    ASSERT_TRUE(bar->IsWaiting());
    // The second bar is refused before the first reply is delivered, so the busy message is the
    // only one said so far.
    other->SendMessage(WM_COMMAND, CYunSelReportBar::kSelect, 0);
    EXPECT_FALSE(other->IsWaiting());
    EXPECT_EQ(said, std::vector<std::wstring>{kCloudSelectBusy});
    ASSERT_TRUE(DeliverUntil([&] { return !bar->IsWaiting(); }));
    qen::winui::testing::Pump();
    EXPECT_EQ(frame.posts.size(), 1u) << "the one reply went to one bar";

    other->SendMessage(WM_COMMAND, CYunSelReportBar::kSelect, 0);
    EXPECT_TRUE(other->IsWaiting()) << "the first bar's wait is over";
    ASSERT_TRUE(DeliverUntil([&] { return !other->IsWaiting(); }));
    // This bar belongs to the test and not to the fixture, so TearDown does not destroy its
    // window.
    other->DestroyWindow();
}

TEST_F(ReportBar, AfterAReplyLateOrLostTheNextRequestIsAnswered)
{
    LogIn();
    MakeBar();
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "lost" : "late");
        said.clear();
        frame.posts.clear();
        // Only the second round loses the reply. In the first the server does answer, but nothing
        // is delivered until the wait has timed out.
        if (lost) loopback.server->never_answer(ta_select_request_pkt2::ID);
        ClickSelect();
        ASSERT_TRUE(bar->IsWaiting());
        clock.advance(30s + 1ms);
        // Advancing the manual clock does not run the bar's timer handler, so the timer message
        // that makes it look at the time-out is sent by hand.
        bar->SendMessage(WM_TIMER, 1, 0);
        EXPECT_EQ(said, std::vector<std::wstring>{L"云选股请求超时，请重新请求数据！"});
        // A late reply comes while nothing waits and goes unseen.
        DeliverUntil([] { return false; }, 2000);
        EXPECT_TRUE(frame.posts.empty());

        loopback.server->clear_faults();
        ClickSelect();
        ASSERT_TRUE(DeliverUntil([&] { return !bar->IsWaiting(); }, 10000)) << "the next request is answered";
        qen::winui::testing::Pump();
        // The posts were cleared at the start of the round and were still empty after the
        // time-out, so this one belongs to the second request.
        EXPECT_EQ(frame.posts.size(), 1u);
    }
}

}  // namespace
