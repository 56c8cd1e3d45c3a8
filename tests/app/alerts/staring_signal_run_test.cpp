// The signal screening's run: which symbols the day's signals select for the ticked groups and
// range, and the chunked download of the signal list with its checks.
#include "app/alerts/staring_signal_download.h"
#include "app/alerts/staring_signal_screen.h"
#include "base/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// S and N are made from the numbers, such as "s1" and "n5", so conditions with different numbers
// also differ in their texts.
StaringFilterCondition SignalCondition(uint16_t sig_id, int32_t signal, uint16_t his_type, int32_t enable = 1)
{
    StaringFilterCondition c;
    c.SigID = sig_id;
    c.Signal = signal;
    c.HisType = his_type;
    c.Enable = enable;
    c.S = "s" + std::to_string(sig_id);
    c.N = "n" + std::to_string(signal);
    return c;
}

// The condition is taken by value, so the caller's own stays without a window. CheckTime is set
// together with the two times because it is what marks the window as in use.
StaringFilterCondition WindowedCondition(StaringFilterCondition c, qen::xtime begin, qen::xtime end)
{
    c.CheckTime = 1;
    c.BeginTime = begin;
    c.EndTime = end;
    return c;
}

// item24, item25 and item23 are the counterparts of a condition's SigID, Signal and HisType. The
// default time of 10:00:00 matters only to conditions with a window. The market is 1, as in the
// ranges the tests pass, because a symbol is matched by market and code.
xtasignal_t DaySignal(const char* code, uint16_t sig_id, uint16_t signal, uint16_t his_type, qen::xtime time = {10, 0, 0})
{
    xtasignal_t s;
    s.symbol = {1, code};
    s.item24 = sig_id;
    s.item25 = signal;
    s.item23 = his_type;
    s.time = time;
    return s;
}

// A: ticked, the day signal 1/5 and the 30-minute signal 2/32769 between 09:30 and 10:00, and a
// disabled 4/4; B: ticked, the same day signal again; C: not ticked, 3/3.
StaringFilterGroups SignalGroups()
{
    StaringFilterGroups groups;
    groups.AddCondition("A", SignalCondition(1, 5, 101));
    // 32769 is above 32767 and would turn negative in a signed 16-bit value, so this condition
    // also covers the upper half of the signal range.
    groups.AddCondition("A", WindowedCondition(SignalCondition(2, 32769, 4), {9, 30, 0}, {10, 0, 0}));
    groups.AddCondition("A", SignalCondition(4, 4, 101, 0));
    groups.SetSwitch("A", 1);
    groups.AddCondition("B", SignalCondition(1, 5, 101));
    groups.SetSwitch("B", 1);
    groups.AddCondition("C", SignalCondition(3, 3, 101));
    groups.SetSwitch("C", 0);
    return groups;
}

TEST(StaringSignalScreen, ASymbolInRangeNeedsEveryConditionInUseOnce)
{
    const StaringSignalScreen screen(SignalGroups());
    EXPECT_EQ(screen.ConditionCount(), 2u) << "the shared key counts once; disabled and unticked take no part";
    // 000009 is left out on purpose: its signals meet both conditions, yet it must not be
    // selected.
    const std::set<symbol_info> range{{1, "000001"}, {1, "000002"}, {1, "000003"}, {1, "600000"}};
    // Both ends of the window count, so 09:30:00 and 10:00:00 match and 10:00:01 does not. The
    // signals of 000002 come in the opposite order to those of 000001. 000003 has the day signal
    // twice, which must count as one condition met, not two. The last two signals of 600000 each
    // miss the second condition by one field.
    const std::vector<xtasignal_t> signals{
        DaySignal("000001", 1, 5, 101), DaySignal("000001", 2, 32769, 4, {9, 30, 0}),   // window start
        DaySignal("000002", 2, 32769, 4, {10, 0, 0}), DaySignal("000002", 1, 5, 101),   // window end
        DaySignal("600000", 1, 5, 101), DaySignal("600000", 2, 32769, 4, {10, 0, 1}),   // one second late
        DaySignal("000003", 1, 5, 101), DaySignal("000003", 1, 5, 101), DaySignal("000003", 3, 3, 101),  // no 2/32769
        DaySignal("000009", 1, 5, 101), DaySignal("000009", 2, 32769, 4, {9, 45, 0}),   // outside the range
        DaySignal("600000", 2, 32769, 101), DaySignal("600000", 2, 5, 4, {9, 45, 0}),   // another period, another value
    };
    EXPECT_EQ(screen.Screen(signals, range), (std::vector<symbol_info>{{1, "000001"}, {1, "000002"}}));
}

// Signals come in time order, not symbol order: the selection is in symbol order all the same.
TEST(StaringSignalScreen, TheSelectionIsInSymbolOrderWhateverOrderTheSignalsCameIn)
{
    StaringFilterGroups groups;
    groups.AddCondition("A", SignalCondition(1, 5, 101));
    groups.SetSwitch("A", 1);
    const StaringSignalScreen screen(groups);
    std::set<symbol_info> range;
    std::vector<xtasignal_t> signals;
    // The codes run down from 600210 to 600007, so the signals arrive in exactly the reverse of
    // symbol order. All codes have six digits, which makes text order the same as number order.
    for (int i = 30; i > 0; --i) {
        const std::string code = std::to_string(600000 + i * 7);
        range.insert({1, code});
        signals.push_back(DaySignal(code.c_str(), 1, 5, 101));
    }
    // The set is already sorted, so copying it gives the expected order.
    EXPECT_EQ(screen.Screen(signals, range), std::vector<symbol_info>(range.begin(), range.end()));
}

TEST(StaringSignalScreen, ConditionsThatCannotMatchSelectNothing)
{
    struct Case {
        const char* name;
        StaringFilterGroups groups;
        // How many conditions the screen must report as impossible to match.
        size_t neverMatching;
    };
    StaringFilterGroups too_big = SignalGroups();
    // B is ticked, so this condition is in use. The third signal below carries 70000 cut to 16
    // bits, which is 4464 (70000 - 65536). A screen that cut the condition's value the same way
    // would find all three conditions met and select 000001.
    too_big.AddCondition("B", SignalCondition(1, 70000, 101));
    // C is unticked already, so no condition remains in use. An empty set of conditions has to
    // select nothing, rather than let every symbol through because none of them failed.
    StaringFilterGroups none_ticked = SignalGroups();
    none_ticked.SetSwitch("A", 0);
    none_ticked.SetSwitch("B", 0);
    const std::set<symbol_info> range{{1, "000001"}};
    // No 16-bit signal carries 70000: the condition is reported, and as every condition is needed nothing is selected.
    const std::vector<xtasignal_t> signals{DaySignal("000001", 1, 5, 101), DaySignal("000001", 2, 32769, 4, {9, 40, 0}),
                                           DaySignal("000001", 1, static_cast<uint16_t>(70000), 101)};
    const Case cases[] = {{"a value above 65535", too_big, 1}, {"no ticked group", none_ticked, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StaringSignalScreen screen(c.groups);
        // With no ticked group there is nothing to report, so an empty selection does not by
        // itself mean that a condition was impossible.
        EXPECT_EQ(screen.NeverMatching().size(), c.neverMatching);
        EXPECT_TRUE(screen.Screen(signals, range).empty());
    }
}

// The members are public because the failure cases reach them through a SignalDownload reference,
// which protected access would not allow from the derived test class.
class SignalDownload : public ::testing::Test {
public:
    // Whether the list has been downloaded is kept in static state that outlives the object. It is
    // cleared before and after each test so that no test sees the result of another.
    void SetUp() override { StaringSignalDownload::ForgetDownloaded(); }
    void TearDown() override { StaringSignalDownload::ForgetDownloaded(); }

    qen::manual_clock clock;
    // Declared after the clock it refers to, and therefore destroyed before it.
    qen::scoped_clock in_force{clock};
    std::vector<int> asked;  // the groups of the requests sent
    bool refuse = false;
    // Stands in for sending a request. The group is recorded even when the request is refused, and
    // the return value tells the download whether the request went out.
    StaringSignalDownload download{[this](uint8_t group, int32_t count) {
        EXPECT_EQ(count, 5000);
        asked.push_back(group);
        return !refuse;
    }};
};

TEST_F(SignalDownload, ChunksAreAskedForUntilNoneRemains)
{
    using step = StaringSignalDownload::step;
    // Start sends the first request itself. The answers of 7000 and 2000 remaining each send
    // another, which makes three in all. The answer for group 1 and the final 0 send none.
    ASSERT_TRUE(download.Start(3));
    EXPECT_EQ(download.OnAnswer(1, 7000), step::idle) << "another group's answer";
    EXPECT_EQ(download.OnAnswer(3, 7000), step::more);
    EXPECT_EQ(download.OnAnswer(3, 2000), step::more);
    // The list counts as downloaded only after the answer that leaves nothing, not after the first
    // chunks.
    EXPECT_FALSE(StaringSignalDownload::Downloaded());
    EXPECT_EQ(download.OnAnswer(3, 0), step::done);
    EXPECT_EQ(asked, (std::vector<int>{3, 3, 3}));
    EXPECT_TRUE(StaringSignalDownload::Downloaded());
    EXPECT_EQ(download.OnAnswer(3, 0), step::idle) << "an answer after the end starts nothing";
}

TEST_F(SignalDownload, ADownloadThatCannotEndStopsWithAMessage)
{
    using step = StaringSignalDownload::step;
    struct Case {
        const char* name;
        // Drives a started download to its failing step and returns that step.
        std::function<step(SignalDownload&)> run;
        const wchar_t* message;
    };
    // The number in an answer is what remains. If it stays at 7000, asking again could go on
    // without end, so the download gives up. For the timeout, exactly 30 seconds is still allowed
    // and one millisecond more fails.
    const Case cases[] = {
        {"a refused chunk request",
         [](SignalDownload& t) { t.refuse = true; return t.download.OnAnswer(1, 7000); }, L"请求盯盘快照数据失败！"},
        {"a count that does not fall",
         [](SignalDownload& t) { t.download.OnAnswer(1, 7000); return t.download.OnAnswer(1, 7000); },
         L"盯盘快照数据下载异常，请稍后重试。"},
        {"no chunk for 30 seconds",
         [](SignalDownload& t) {
             t.download.OnAnswer(1, 7000);
             t.clock.advance(30s);
             EXPECT_EQ(t.download.Tick(), step::idle);
             t.clock.advance(1ms);
             return t.download.Tick();
         },
         L"下载盯盘快照数据超时，请稍后重试。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves refuse set, which would make the next Start fail.
        refuse = false;
        // The same object is started again after each failure, so a failed download must leave it
        // ready for another start.
        ASSERT_TRUE(download.Start(1));
        EXPECT_EQ(c.run(*this), step::failed);
        EXPECT_EQ(download.Message(), c.message);
        EXPECT_FALSE(download.IsRunning());
        // A remaining count of 0 would end a running download as done. After a failure it must be
        // ignored.
        EXPECT_EQ(download.OnAnswer(1, 0), step::idle) << "a late answer screens nothing";
        EXPECT_FALSE(StaringSignalDownload::Downloaded());
    }
    // Here the very first request is refused, so Start itself reports the failure, with the same
    // message as a refused later chunk.
    refuse = true;
    EXPECT_FALSE(download.Start(1));
    EXPECT_EQ(download.Message(), L"请求盯盘快照数据失败！");
}

}  // namespace
