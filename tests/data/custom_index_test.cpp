// The custom index builder: weights, divisor and index bars over members given in code; the
// whole build over the day history the client fetched from the loopback server and read through
// the builder's own quote module; the sink's texts and the end of a build.
#include <gtest/gtest.h>

#include <cmath>

#include "base/common/xstr.h"
#include "data/xbidata.h"
#include "tests/data/data_world.h"
#include "tests/tools/quote-server/server_harness.h"

namespace data_test {
namespace {

using server_test::field_of;

// A builder whose members are given, bars and share entries, instead of loaded.
template <class Builder>
class given_members : public Builder {
public:
    // No sink is given, so the rule tests call the calculation steps without receiving messages.
    given_members() : Builder(nullptr) {}

    void add(const symbol_info& symbol, std::vector<xbi_bar_t> bars, std::vector<allvo_t> shares)
    {
        auto member = std::make_shared<BISymbolData>();
        member->symbol = symbol;
        member->bars = std::move(bars);
        member->shares = std::move(shares);
        // The map and the list must be filled together: one finds a member's data by symbol, the
        // other holds the members' order. The explicit this is needed because the names come from
        // a base class that depends on the template parameter.
        this->m_mapSymbolData[symbol] = member;
        this->m_vSymbols.push_back(symbol);
    }
    using Builder::CalcFirstDay;
    using Builder::CalcNewDay;
    using Builder::CreateHistory;
    using Builder::m_dDivisor;
    using Builder::m_vBars;
};

xbi_bar_t bar(int date, float close, double volume = 0, double amount = 0)
{
    // Opens at its close, with the high one above and the low one below, so that open, high, low
    // and close can each be followed into the index. The second field is the time, 0 for a day
    // bar.
    return {date, 0, close, close + 1, close - 1, close, volume, amount};
}

const symbol_info a{1, "000001"}, b{1, "000002"};

TEST(CustomIndexRules, TheBaseDayFixesTheDivisorAndLaterDaysAreWeightedSumsOverIt)
{
    given_members<XBIAverageData> index;
    // The share counts of the two members differ five to one, yet both weigh one half: the average
    // builder does not weigh by shares.
    index.add(a, {bar(20240102, 10, 1000, 10000), bar(20240103, 11, 1000, 11000)}, {{20240101, 5e8f, 9e8f}});
    index.add(b, {bar(20240102, 20, 3000, 60000), bar(20240103, 22, 3000, 66000)}, {{20240101, 1e8f, 2e8f}});
    ASSERT_TRUE(index.CalcFirstDay(20240102));
    EXPECT_DOUBLE_EQ(index.m_dDivisor, 0.016) << "(1 + 0.5 x 10 + 0.5 x 20) / 1000";
    ASSERT_TRUE(index.CalcNewDay(20240103));
    // The base day only sets the divisor and adds no bar; the first bar is that of the following
    // day.
    ASSERT_EQ(index.m_vBars.size(), 1u);
    const xbi_bar_t& day = index.m_vBars[0];
    EXPECT_EQ(day.date, 20240103);
    EXPECT_EQ(day.time, 0);
    EXPECT_FLOAT_EQ(day.close, 1031.25f) << "16.5 / 0.016";
    EXPECT_FLOAT_EQ(day.open, 1031.25f);
    // Highs are combined like closes: (12 + 23) x 0.5 = 17.5. The lows give (10 + 21) x 0.5 =
    // 15.5. The index high is thus the weighted sum of the members' highs, not a price reached at
    // one moment.
    EXPECT_FLOAT_EQ(day.high, 17.5f / 0.016f);
    EXPECT_FLOAT_EQ(day.low, 15.5f / 0.016f);
    // (1000 + 3000) / 100 = 40.
    EXPECT_DOUBLE_EQ(day.volume, 40) << "volumes in hundreds, unweighted";
    EXPECT_DOUBLE_EQ(day.amount, 77000);

    // The days were calculated by hand here, so the bars must still be turned into the recordset
    // that GetResult hands out. Its items 102, 105, 107, 211 and 214 are compared with the bar's
    // date, close, high, volume and amount.
    ASSERT_TRUE(index.CreateHistory());
    qen::rs::recordset result;
    ASSERT_TRUE(index.GetResult(result));
    ASSERT_EQ(result.get_reccount(), 1u);
    EXPECT_EQ(field_of<qen::xdate>(result, 0, 102), qen::xdate(20240103u));
    EXPECT_FLOAT_EQ(field_of<float>(result, 0, 105), 1031.25f);
    EXPECT_FLOAT_EQ(field_of<float>(result, 0, 107), 17.5f / 0.016f);
    EXPECT_FLOAT_EQ(field_of<float>(result, 0, 211), 40);
    EXPECT_FLOAT_EQ(field_of<float>(result, 0, 214), 77000);
}

TEST(CustomIndexRules, WeightsMembersThatTradedAndHeldSharesOnTheDay)
{
    struct row {
        const char* name;
        std::vector<xbi_bar_t> a_bars, b_bars;
        std::vector<allvo_t> b_shares;
        double divisor;
        float close;
    };
    // Member a always has 1e8 shares, so b's 3e8 give weights of 0.25 and 0.75 and a divisor of (1
    // + 2.5 + 15) / 1000 = 0.0185. In the last row b has no shares on the base day: a alone weighs
    // 1 and the divisor is 0.011. The next day the weights are 0.25 and 0.75, giving 19.25 / 0.011
    // = 1750. Weights are therefore worked out anew for each day while the divisor stays fixed.
    const row rows[] = {
        {"tradable shares weigh a quarter and three quarters",
         {bar(20240102, 10), bar(20240103, 11)}, {bar(20240102, 20), bar(20240103, 22)}, {{20240101, 3e8f, 1}},
         (1 + 10 * 0.25 + 20 * 0.75) / 1000, static_cast<float>((11 * 0.25 + 22 * 0.75) / 0.0185)},
        {"a suspended member gives its last earlier bar",
         {bar(20240102, 10), bar(20240103, 11)}, {bar(20240102, 20)}, {{20240101, 3e8f, 1}},
         0.0185, static_cast<float>((11 * 0.25 + 20 * 0.75) / 0.0185)},
        {"shares from a later day do not count before it",
         {bar(20240102, 10), bar(20240103, 11)}, {bar(20240102, 20), bar(20240103, 22)}, {{20240103, 3e8f, 1}},
         (1 + 10.0) / 1000, static_cast<float>((11 * 0.25 + 22 * 0.75) / 0.011)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        given_members<XBITunoverVolData> index;
        index.add(a, r.a_bars, {{20240101, 1e8f, 1}});
        index.add(b, r.b_bars, r.b_shares);
        ASSERT_TRUE(index.CalcFirstDay(20240102));
        // The weights come from shares held as floats, so the divisor is compared within a small
        // tolerance.
        EXPECT_NEAR(index.m_dDivisor, r.divisor, 1e-12);
        ASSERT_TRUE(index.CalcNewDay(20240103));
        EXPECT_FLOAT_EQ(index.m_vBars.back().close, r.close);
    }
}

// Member b trades on the base day, is suspended for two days and trades again: while suspended
// it stands at its last close all day and adds no volume or amount; a's turnover alone is counted.
TEST(CustomIndexRules, ASuspendedMemberStandsAtItsLastCloseAndAddsNoTurnover)
{
    given_members<XBIAverageData> index;
    index.add(a, {bar(20240102, 10, 1000, 10000), bar(20240103, 11, 1000, 11000), bar(20240104, 12, 1000, 12000),
                  bar(20240105, 13, 1000, 13000)},
              {{20240101, 1, 1}});
    // Member b has no bars for the 3rd and 4th, which is how a suspension appears in the data.
    index.add(b, {bar(20240102, 20, 3000, 60000), bar(20240105, 21, 2000, 42000)}, {{20240101, 1, 1}});
    ASSERT_TRUE(index.CalcFirstDay(20240102));
    ASSERT_DOUBLE_EQ(index.m_dDivisor, 0.016);
    // On the 3rd the close is (11 + 20) x 0.5 / 0.016 = 968.75, with b still weighing one half.
    // Its high and low stay at 20 too, not at the 21 and 19 of its last bar. Volume is a's 1000 /
    // 100 = 10; on the 5th b trades again and it is (1000 + 2000) / 100 = 30.
    const struct {
        int date;
        double a_close;     // a's close; its high and low are one above and below
        double b_open, b_high, b_low, b_close;
        double volume, amount;
    } days[] = {
        {20240103, 11, 20, 20, 20, 20, 10, 11000},
        {20240104, 12, 20, 20, 20, 20, 10, 12000},
        {20240105, 13, 21, 22, 20, 21, 30, 13000 + 42000},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.date);
        ASSERT_TRUE(index.CalcNewDay(d.date));
        const xbi_bar_t& day = index.m_vBars.back();
        EXPECT_FLOAT_EQ(day.open, static_cast<float>((d.a_close + d.b_open) * 0.5 / 0.016));
        EXPECT_FLOAT_EQ(day.high, static_cast<float>((d.a_close + 1 + d.b_high) * 0.5 / 0.016));
        EXPECT_FLOAT_EQ(day.low, static_cast<float>((d.a_close - 1 + d.b_low) * 0.5 / 0.016));
        EXPECT_FLOAT_EQ(day.close, static_cast<float>((d.a_close + d.b_close) * 0.5 / 0.016));
        EXPECT_DOUBLE_EQ(day.volume, d.volume);
        EXPECT_DOUBLE_EQ(day.amount, d.amount);
    }
}

TEST(CustomIndexRules, ADayWithoutMembersFailsAndTheNextIsTriedWithTheDivisorItLeft)
{
    given_members<XBITotalShareData> index;
    index.add(a, {bar(20240103, 10)}, {{20240101, 1, 1e8f}});
    EXPECT_FALSE(index.CalcFirstDay(20240102));
    // The sum starts from 1 and no member had a bar, so the failed day still leaves 1 / 1000 as
    // the divisor.
    EXPECT_DOUBLE_EQ(index.m_dDivisor, 0.001);
    ASSERT_TRUE(index.CalcFirstDay(20240103));
    // The second try starts from the 0.001 left behind and not from 1: (0.001 + 10) / 1000 =
    // 0.010001. Trying days in turn therefore gives a slightly different divisor from starting
    // directly on the first good day.
    EXPECT_DOUBLE_EQ(index.m_dDivisor, (0.001 + 10) / 1000);
}

// Keeps what a build reports. Messages arrive in GBK and are converted so that they can be
// compared with the UTF-8 literals; finished is a count, so a second call would show.
struct recording_sink : XBISink {
    void OnMessage(const std::string& text) override { messages.push_back(XStr::GBK2UTF8(text)); }
    void OnFinished() override { ++finished; }
    std::vector<std::string> messages;
    int finished = 0;
};

using CustomIndexBuild = client_world;

TEST_F(CustomIndexBuild, WithoutTheReferenceIndexTheBuildReportsAnInitialisationError)
{
    temp_folder empty;
    main_path_is(empty.path());
    recording_sink sink;
    XBIAverageData index(&sink);
    // Initialize succeeds even though there is no data to read; the failure shows only in
    // Calculate, which sends one message and does not call OnFinished.
    ASSERT_TRUE(index.Initialize(qen::xdate(20240101u), {a, b}));
    EXPECT_FALSE(index.Calculate());
    EXPECT_EQ(sink.messages, std::vector<std::string>{"初始化错误。"});
    EXPECT_EQ(sink.finished, 0);

    XBIAverageData silent(nullptr);
    silent.Initialize(qen::xdate(20240101u), {a, b});
    EXPECT_FALSE(silent.Calculate());
}

// Supplies expectations that do not come from the builder: the reference days, closes and shares
// are read through QuoApi from the same tree and set against the builder's result.
class CustomIndexOverServedHistory : public served_world {
protected:
    // Day history and share structure of the reference index and the members, fetched from the
    // server into the client's tree, where the builder's own module reads them.
    // `reference_bars`: how many of the reference index's last days are fetched.
    void fetch(int reference_bars = 1000)
    {
        // The steps run in this order: log in, learn the market, then request data for its
        // symbols. Each helper is wrapped because a fatal assertion inside it returns only from
        // the helper, and the test would otherwise go on.
        ASSERT_NO_FATAL_FAILURE(log_in());
        ASSERT_NO_FATAL_FAILURE(know_market(stock));
        ASSERT_NO_FATAL_FAILURE(fetch_history(reference, reference_bars));
        for (const symbol_info& s : members)
            ASSERT_NO_FATAL_FAILURE(fetch_history(s, 1000));
        for (const symbol_info& s : members) {
            // Events are cleared before each request, so an earlier answer cannot satisfy the
            // wait; the symbol is checked as well.
            forget_events();
            ASSERT_TRUE(NetApi::RequestShrStru(s));
            ASSERT_TRUE(await<dm_evt_shr_stru_recovery>([&](const auto& e) { return e.symbol == s; })) << s.code;
        }
        // The main path is set to the client's tree once the downloads are stored, so the reads
        // that follow find them there.
        main_path_is(client_tree.path());
        ASSERT_NO_FATAL_FAILURE(read_reference_days());
    }

    void fetch_history(const symbol_info& s, int bars)
    {
        forget_events();
        ASSERT_TRUE(NetApi::RequestHistory(s, 101, bars, true, false));
        ASSERT_TRUE(await<dm_evt_history_recovery>([&](const auto& e) { return e.symbol == s; })) << s.code;
    }

    void read_reference_days()
    {
        qen::rs::recordset bars;
        int count = 0;
        ASSERT_EQ(QuoApi::GetHistoryCount(count, reference, 101), 0);
        ASSERT_EQ(QuoApi::GetHistoryByPos(bars, reference, 101, 0, count, DividenMode{}), 0);
        // This is called again after a further download, so the old days must go or they would be
        // listed twice.
        reference_days.clear();
        for (int i = 0; i < count; ++i)
            reference_days.push_back(field_of<qen::xdate>(bars, i, 102).get_date());
    }

    // The number of index days a whole build over every stored day gives.
    uint32_t built_days()
    {
        XBIAverageData index(nullptr);
        // The base date is set early so that the number of bars depends on the stored days and not
        // on a chosen start.
        index.Initialize(qen::xdate(20000101u), members);
        EXPECT_TRUE(index.Calculate());
        qen::rs::recordset result;
        EXPECT_TRUE(index.GetResult(result));
        return result.get_reccount();
    }

    // A member's close on a day, forward-adjusted as the builder reads it.
    double close_of(const symbol_info& s, uint32_t date)
    {
        DividenMode forward;
        // The divisor and closes expected by the test must use the same price adjustment as the
        // builder, or a dividend between two days would make them differ.
        forward.mode = 2;
        qen::rs::recordset bars;
        EXPECT_EQ(QuoApi::GetHistoryByDate(bars, s, 101, qen::xdate(date), qen::xdate(date), forward), 0);
        return field_of<float>(bars, 0, 105);
    }

    double tradable_shares(const symbol_info& s)
    {
        qen::rs::recordset shares;
        EXPECT_EQ(QuoApi::GetSymbolShrStruRecordset(shares, s), 0);
        // Takes the first share record whatever the day, so one share count per member stands for
        // both days compared.
        return field_of<float>(shares, 0, 257);
    }

    const symbol_info reference{stock, "399001"};
    const std::vector<symbol_info> members{{stock, "000001"}, {stock, "000002"}, {stock, "100000"}};
    std::vector<uint32_t> reference_days;
};

TEST_F(CustomIndexOverServedHistory, OneBarPerReferenceDayAfterTheBaseDay)
{
    ASSERT_NO_FATAL_FAILURE(fetch());
    ASSERT_GT(reference_days.size(), 20u);
    // The base lies some way into the history, so the earlier reference days must be skipped. The
    // base day gives no bar, hence the expected days begin at index 11.
    const uint32_t base = reference_days[10];
    recording_sink sink;
    XBITunoverVolData index(&sink);
    index.Initialize(qen::xdate(base), members);
    ASSERT_TRUE(index.Calculate());
    EXPECT_EQ(sink.finished, 1);

    qen::rs::recordset result;
    ASSERT_TRUE(index.GetResult(result));
    const std::vector<uint32_t> after(reference_days.begin() + 11, reference_days.end());
    ASSERT_EQ(result.get_reccount(), after.size());
    // One message for the weights of the base day and one for each index day.
    ASSERT_EQ(sink.messages.size(), after.size() + 1);
    EXPECT_EQ(sink.messages[0], "正在计算 (" + std::to_string(base) + ") 成分权重");
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(field_of<qen::xdate>(result, static_cast<int>(i), 102), qen::xdate(after[i])) << i;
        EXPECT_EQ(sink.messages[i + 1], "正在计算 (" + std::to_string(after[i]) + ") 指数数据") << i;
    }

    // The first index day worked out from the members' own bars and shares.
    double shares = 0;
    for (const auto& s : members)
        shares += tradable_shares(s);
    // Starts from 1, as the builder's own sum does, and is divided by 1000 once the weighted
    // closes are added.
    double divisor = 1, close = 0;
    for (const auto& s : members) {
        const double weight = tradable_shares(s) / shares;
        divisor += close_of(s, base) * weight;
        close += close_of(s, after[0]) * weight;
    }
    divisor /= 1000;
    // The result is stored as a float, so the tolerance is relative to the value.
    EXPECT_NEAR(field_of<float>(result, 0, 105), close / divisor, close / divisor * 1e-5);
}

// The builders' module lives as long as the process while the application's module stores the
// downloads: a later build must see the reference days stored since the one before, not the
// two days the first build found.
TEST_F(CustomIndexOverServedHistory, ALaterBuildSeesTheDaysStoredSinceTheBuildBefore)
{
    ASSERT_NO_FATAL_FAILURE(fetch(2));
    ASSERT_EQ(reference_days.size(), 2u);
    const uint32_t first = built_days();
    // Only the reference index is fetched again; the members' full history is already stored, so
    // the growth comes from the reference days alone.
    ASSERT_NO_FATAL_FAILURE(fetch_history(reference, 1000));
    ASSERT_NO_FATAL_FAILURE(read_reference_days());
    ASSERT_GT(reference_days.size(), 20u);
    // Each reference day beyond the first two adds one bar. Comparing with the first count avoids
    // assuming how many bars two days give.
    EXPECT_EQ(built_days(), first + reference_days.size() - 2);
}

TEST_F(CustomIndexOverServedHistory, ABaseDayAfterEveryReferenceDayGivesAnEmptyHistory)
{
    ASSERT_NO_FATAL_FAILURE(fetch());
    ASSERT_GT(reference_days.size(), 20u);
    recording_sink sink;
    XBIAverageData late(&sink);
    late.Initialize(qen::xdate(20991231u), members);
    // No reference day reaches the base date, yet this counts as success: nothing is calculated or
    // reported, OnFinished is still called once and the result is empty.
    ASSERT_TRUE(late.Calculate());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(sink.finished, 1);
    qen::rs::recordset result;
    ASSERT_TRUE(late.GetResult(result));
    EXPECT_EQ(result.get_reccount(), 0u);

    XBIAverageData silent(nullptr);
    silent.Initialize(qen::xdate(reference_days[30]), members);
    ASSERT_TRUE(silent.Calculate()) << "nothing fails without a sink";
    ASSERT_TRUE(silent.GetResult(result));
    // The days up to and including index 30 are left out, which is 31 of them.
    EXPECT_EQ(result.get_reccount(), reference_days.size() - 31);
}

}  // namespace
}  // namespace data_test
