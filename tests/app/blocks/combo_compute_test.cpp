// The composites' bars against a plain recomputation in the test: five server stocks from 200
// days back, each method, from the members' forward-adjusted day bars and share records. The
// weights follow each day's shares, a member without a bar on the day stands at its last close
// without turnover, the divisor is fixed on the base day (which gets no bar), and volume and
// amount are summed unweighted. A weekly read folds the recomputed days.
#include "app/blocks/combo_tadata.h"
#include "tests/app/blocks/combo_task_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>

namespace combo_test {
namespace {

using server_test::field_of;

// Dates are numbers such as 20240103. The same type carries members' bars, index bars and weekly
// bars, so one comparison serves both the daily and the weekly check.
struct Bar {
    uint32_t date = 0;
    double open = 0, high = 0, low = 0, close = 0, volume = 0, amount = 0;
};

// The counts hold from this date until the next entry's date.
struct Shares {
    uint32_t date;
    double tradable, total;
};

struct Member {
    std::vector<Bar> bars;      // ascending
    std::vector<Shares> shares; // ascending
};

// The last entry dated on or before the date; null when none.
template <class T>
const T* OnOrBefore(const std::vector<T>& list, uint32_t date)
{
    // The scan runs to the end and the last match wins, so the list must be ascending. With
    // entries on 20240102 and 20240105, asking for 20240104 gives the first. The pointer refers
    // into the list and lasts only while the list is unchanged.
    const T* found = nullptr;
    for (const T& e : list)
        if (e.date <= date) found = &e;
    return found;
}

double WeightValue(int method, const Shares& s)
{
    // Method 0 weighs members equally, 1 by tradable shares and 2 by total shares. Dividing by
    // 10000 doesn't affect the result, since Weigh divides by the sum.
    return method == 0 ? 1.0 : method == 1 ? s.tradable / 10000 : s.total / 10000;
}

// The members' weights on the date, with their bars; members without a bar or shares weigh 0.
std::vector<std::pair<const Bar*, double>> Weigh(const std::vector<Member>& members, int method, uint32_t date)
{
    std::vector<std::pair<const Bar*, double>> out;
    double sum = 0;
    for (const Member& m : members) {
        const Bar* bar = OnOrBefore(m.bars, date);
        const Shares* share = OnOrBefore(m.shares, date);
        // A skipped member adds nothing to the sum, so the others share the full weight: with
        // equal weights, five members get 0.2 each, but four get 0.25.
        if (!bar || !share) continue;
        sum += WeightValue(method, *share);
        out.push_back({bar, WeightValue(method, *share)});
    }
    // The sum can't be zero when there is an entry, because Load keeps only share records with
    // positive counts.
    for (auto& [bar, weight] : out) weight /= sum;
    return out;
}

std::vector<Bar> Recompute(const std::vector<Member>& members, int method, const std::vector<uint32_t>& days, size_t base)
{
    double divisor = 1;
    for (const auto& [bar, weight] : Weigh(members, method, days[base])) divisor += bar->close * weight;
    divisor /= 1000;
    std::vector<Bar> index;
    // Starting after the base day leaves exactly the days that follow it. A base 201 places from
    // the end gives 200 bars, the count the completion line reports.
    for (size_t d = base + 1; d < days.size(); ++d) {
        Bar day;
        day.date = days[d];
        for (const auto& [bar, weight] : Weigh(members, method, days[d])) {
            // Weigh may hand back an older bar. Its date tells whether the member traded today; if
            // not, its last close stands in for open, high and low too, so a close of 12 adds 12
            // times the weight to all four prices.
            const bool traded = bar->date == days[d];
            day.open += (traded ? bar->open : bar->close) * weight;
            day.high += (traded ? bar->high : bar->close) * weight;
            day.low += (traded ? bar->low : bar->close) * weight;
            day.close += bar->close * weight;
            if (traded) {
                // Volume is divided by 100 while amount is taken as it is, and neither is scaled
                // by the divisor below.
                day.volume += bar->volume / 100;
                day.amount += bar->amount;
            }
        }
        day.open /= divisor;
        day.high /= divisor;
        day.low /= divisor;
        day.close /= divisor;
        index.push_back(day);
    }
    return index;
}

// Monday of the date's week, as a day number.
int WeekOf(uint32_t date)
{
    using namespace std::chrono;
    // 20240103 splits into 2024, 1 and 3. The type std::chrono::day is written in full because the
    // variable being declared is also called day and hides it.
    const sys_days day{year_month_day{year(static_cast<int>(date / 10000)), month(date / 100 % 100), std::chrono::day(date % 100)}};
    // c_encoding counts Sunday as 0, so adding 6 modulo 7 gives the days since Monday: 0 for a
    // Monday, 2 for Wednesday 20240103, 6 for a Sunday, which therefore ends its week.
    return (day - days((weekday(day).c_encoding() + 6) % 7)).time_since_epoch().count();
}

std::vector<Bar> Weeks(const std::vector<Bar>& days)
{
    std::vector<Bar> weeks;
    int current = 0;
    for (const Bar& d : days) {
        // The days must be ascending. The first day seen in a week is copied whole and so supplies
        // the open, even when it isn't a Monday.
        if (weeks.empty() || WeekOf(d.date) != current) {
            current = WeekOf(d.date);
            weeks.push_back(d);
            continue;
        }
        Bar& w = weeks.back();
        w.date = d.date;  // a week is dated by its last day
        w.high = std::max(w.high, d.high);
        w.low = std::min(w.low, d.low);
        w.close = d.close;
        w.volume += d.volume;
        w.amount += d.amount;
    }
    return weeks;
}

std::vector<Bar> Read(const qen::rs::recordset& rs)
{
    // The columns are picked in the order of Bar's fields, not by number: 104 is open, 107 high,
    // 108 low and 105 close. Volume and amount are read as float here but as double in Load.
    std::vector<Bar> out;
    for (int i = 0; i < static_cast<int>(rs.get_reccount()); ++i)
        out.push_back({field_of<qen::xdate>(rs, i, 102).get_date(), field_of<float>(rs, i, 104), field_of<float>(rs, i, 107),
                       field_of<float>(rs, i, 108), field_of<float>(rs, i, 105), field_of<float>(rs, i, 211),
                       field_of<float>(rs, i, 214)});
    return out;
}

void ExpectSameBars(const std::vector<Bar>& got, const std::vector<Bar>& want)
{
    // The loop indexes both lists by the size of one, so a different length has to stop here.
    ASSERT_EQ(got.size(), want.size());
    // The tolerance is relative above 1 and absolute below it: a wanted value of 2000 may differ
    // by 0.002, one of 0.5 by 0.000001. Values that passed through float columns need this room.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); };
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(want[i].date);
        EXPECT_EQ(got[i].date, want[i].date);
        EXPECT_PRED2(near, got[i].open, want[i].open);
        EXPECT_PRED2(near, got[i].high, want[i].high);
        EXPECT_PRED2(near, got[i].low, want[i].low);
        EXPECT_PRED2(near, got[i].close, want[i].close);
        EXPECT_PRED2(near, got[i].volume, want[i].volume);
        EXPECT_PRED2(near, got[i].amount, want[i].amount);
    }
}

class ComboCompute : public ComboTaskWorld {
protected:
    // The same server over a tree with a longer day history.
    void SetUp() override
    {
        ComboTaskWorld::SetUp();
        // The new server is constructed before the assignment below destroys the old one, so the
        // old one is stopped first to keep the two from running together.
        server->stop();
        quote_server::server_options options;
        options.data_folder = long_tree.path();
        options.log_folder = long_tree / "Log";
        options.push_interval_ms = 0;
        options.data = dmc_test::small_data();
        // The test needs more than 201 days: the base day, the 200 after it and some before.
        options.data.day_history_days = 260;
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start());
    }

    Member Load(const symbol_info& s)
    {
        Member m;
        DividenMode forward;
        forward.mode = 2;
        int count = 0;
        qen::rs::recordset rs;
        // The count is asked for first so that the next call can request the whole history from
        // position 0. These checks are EXPECT because ASSERT can't be used in a function that
        // returns a value.
        EXPECT_EQ(QuoApi::GetHistoryCount(count, s, 101), 0);
        EXPECT_EQ(QuoApi::GetHistoryByPos(rs, s, 101, 0, count, forward), 0);
        for (int i = 0; i < static_cast<int>(rs.get_reccount()); ++i)
            m.bars.push_back({field_of<qen::xdate>(rs, i, 102).get_date(), field_of<float>(rs, i, 104),
                              field_of<float>(rs, i, 107), field_of<float>(rs, i, 108), field_of<float>(rs, i, 105),
                              field_of<double>(rs, i, 211), field_of<double>(rs, i, 214)});
        qen::rs::recordset shares;
        EXPECT_EQ(QuoApi::GetSymbolShrStruRecordset(shares, s), 0);
        for (int i = 0; i < static_cast<int>(shares.get_reccount()); ++i) {
            const Shares e{field_of<qen::xdate>(shares, i, 102).get_date(), field_of<float>(shares, i, 257),
                           field_of<float>(shares, i, 259)};
            if (e.date > 0 && e.tradable > 0 && e.total > 0) m.shares.push_back(e);
        }
        // OnOrBefore depends on this order. The bars are not sorted here and are used in the order
        // the server gives them.
        std::sort(m.shares.begin(), m.shares.end(), [](const Shares& a, const Shares& b) { return a.date < b.date; });
        return m;
    }

    temp_folder long_tree;
};

TEST_F(ComboCompute, EveryMethodGivesTheBarsOfAPlainRecomputation)
{
    const auto stocks = ServerStocks(5);
    ASSERT_EQ(stocks.size(), 5u);
    ASSERT_NO_FATAL_FAILURE(Download(stocks));
    // Besides ensuring enough history, this keeps the unsigned subtraction below from wrapping
    // round.
    ASSERT_GT(days.size(), 201u);
    // With 260 days the base is index 59, and indexes 60 to 259 are the 200 days that get bars.
    const size_t base = days.size() - 201;
    std::vector<Member> members;
    for (const symbol_info& s : stocks) members.push_back(Load(s));

    const char* names[] = {"等权", "流通", "总股"};
    const char* codes[] = {"000100", "000101", "000102"};
    for (int method = 0; method < 3; ++method)
        ASSERT_NO_FATAL_FAILURE(Define(names[method], codes[method], days[base], method, stocks));
    ASSERT_TRUE(CalcComboSymbols({}, window.GetSafeHwnd()));
    // Only the last composite's line is awaited, so the reads below rely on the other two being
    // finished by then.
    ASSERT_TRUE(AwaitLine(std::string(names[2]) + " 完成(K线记录数:200)")) << ::testing::PrintToString(window.lines);

    for (int method = 0; method < 3; ++method) {
        SCOPED_TRACE(method);
        // With no weights on the base day, the divisor would not depend on any member's close and
        // the comparison would mean little.
        ASSERT_FALSE(Weigh(members, method, days[base]).empty()) << "members weigh on the base day";
        const std::vector<Bar> want = Recompute(members, method, days, base);
        qen::rs::recordset rs;
        ASSERT_TRUE(ReadComboHistory({kComboMarket, codes[method]}, rs));
        ExpectSameBars(Read(rs), want);

        XComboTAData weekly;
        // The symbol and the period, 102 for weeks, are set before Initialize, and the history is
        // read after it.
        weekly.m_symbol = {kComboMarket, codes[method]};
        weekly.m_nType = 102;
        weekly.Initialize();
        ASSERT_TRUE(weekly.ReadHistoryData(100000, 0));
        std::vector<Bar> got;
        for (int i = 0; i < weekly.GetSize(); ++i)
            got.push_back({weekly.GetHisDatetime(static_cast<unsigned>(i)).get_date().get_date(), weekly.GetOpenBuffer()[i],
                           weekly.GetHighBuffer()[i], weekly.GetLowBuffer()[i], weekly.GetCloseBuffer()[i],
                           weekly.GetVolumeBuffer()[i], weekly.GetAmountBuffer()[i]});
        // The expected weeks are folded from the recomputed days, not from the stored ones, so the
        // weekly check doesn't lean on the daily read.
        std::vector<Bar> weeks = Weeks(want);
        // The bars' columns give volume in the index's divisor; compare the prices and dates here.
        for (Bar& w : weeks) w.volume = w.amount = 0;
        // Zeroing both sides lets ExpectSameBars be reused, as its volume and amount checks then
        // compare 0 with 0.
        for (Bar& g : got) g.volume = g.amount = 0;
        ExpectSameBars(got, weeks);
    }
}

}  // namespace
}  // namespace combo_test
