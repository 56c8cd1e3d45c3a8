// K-line objects against the loopback server: history asked for and read back, today's pushed
// snapshot joining the bars, ex-rights adjustment, futures settlement, and replay of one-minute
// history fetched from the server.
#include <cmath>
#include <map>
#include <optional>

#include "data/xstudy_review_tadata.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "tests/data/kline_server_world.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/reference_data.h"

namespace kline_test {
namespace {

using KLineEndToEnd = kline_server_world;

// One XTAData object is carried through the test, so the order matters: a read that asks the
// server and stays empty, a read of the stored bars, a read after a push that adds today's bar,
// and a forced request whose answer makes the next read start over.
TEST_F(KLineEndToEnd, DayBarsAskedForArriveAndTodaysSnapshotJoinsThem)
{
    log_in();
    const symbol_info symbol{stock, "000002"};
    XTAData day;
    made(&day, symbol, 101);
    int stored = -1;
    ASSERT_LT(QuoApi::GetHistoryCount(stored, symbol, 101), 100);
    ASSERT_EQ(stored, 0) << "no local bars";
    ASSERT_NO_FATAL_FAILURE(fetch_history(day, 60));
    EXPECT_EQ(day.GetSize(), 0) << "a request never waits";

    // Mode 0 reads what is held locally. The recovery event does not fill the object, so this
    // second read is needed to bring in the bars the mode 1 read asked for.
    ASSERT_TRUE(day.ReadHistoryData(60, 0));
    const int days = dmc_test::small_data().day_history_days;
    const auto dates = quote_server::trading_days_before(today, days);
    const auto walk = quote_server::day_walk(dmc_test::small_data(), symbol);
    ASSERT_EQ(day.GetSize(), days) << "the server's bars";
    for (int i = 0; i < days; ++i) {
        EXPECT_EQ(day.m_vDatetime[i], qen::xdatetime(dates[i])) << i;
        EXPECT_FLOAT_EQ(day.m_bufClose[i], static_cast<float>(walk[i].close)) << i;
        EXPECT_FLOAT_EQ(day.m_bufOpen[i], static_cast<float>(walk[i].open)) << i;
        EXPECT_NEAR(day.m_bufVolume[i], walk[i].volume / 100, 0.01) << i;
    }

    ASSERT_NO_FATAL_FAILURE(trading_with_snapshot(symbol));
    const auto snap = snapshot(symbol);
    // While this copy lives, its buffer cannot be freed and its address cannot be given to a new
    // one, so the two pointer comparisons below do tell whether the records were read again.
    const qen::rs::recordset held = day.m_rsHistory;  // keeps the records' bytes where they are
    ASSERT_TRUE(day.ReadHistoryData(30, 0));
    EXPECT_EQ(day.m_rsHistory.get_data().data(), held.get_data().data()) << "the history was not read again";
    // Thirty bars were asked for, but the history already held covers them and is kept whole, so
    // the count is all stored days plus today's bar and not 31.
    ASSERT_EQ(day.GetSize(), days + 1);
    const int last = days;
    EXPECT_EQ(day.m_vDatetime[last].get_date(), today);
    EXPECT_DOUBLE_EQ(day.m_bufOpen[last], snap.at(104));
    EXPECT_DOUBLE_EQ(day.m_bufHigh[last], snap.at(107));
    EXPECT_DOUBLE_EQ(day.m_bufLow[last], snap.at(108));
    EXPECT_DOUBLE_EQ(day.m_bufClose[last], snap.at(103));
    EXPECT_DOUBLE_EQ(day.m_bufVolume[last], snap.at(211) / 100);
    EXPECT_DOUBLE_EQ(day.m_bufAmount[last], snap.at(214));
    EXPECT_DOUBLE_EQ(day.m_dPreClose, snap.at(106));

    // Week and month: the snapshot joins the last stored bar.
    for (const uint16_t type : {uint16_t{102}, uint16_t{103}}) {
        SCOPED_TRACE(type);
        XTAData joined, stored_only;
        made(&joined, symbol, type);
        made(&stored_only, symbol, type)->m_bHistoryOnly = true;
        ASSERT_NO_FATAL_FAILURE(fetch_history(joined, 10));
        ASSERT_TRUE(joined.ReadHistoryData(10, 0));
        ASSERT_TRUE(stored_only.ReadHistoryData(10, 0));
        ASSERT_GT(stored_only.GetSize(), 0);
        ASSERT_EQ(joined.GetSize(), stored_only.GetSize()) << "no bar of its own";
        const int at = joined.GetSize() - 1;
        // The last bar takes today's date: 15 March 2024 is a Friday, inside the week and the
        // month that the last stored bar already covers, so no new bar is opened.
        EXPECT_EQ(joined.m_vDatetime[at].get_date(), today);
        EXPECT_DOUBLE_EQ(joined.m_bufOpen[at], stored_only.m_bufOpen[at]) << "the open is kept";
        EXPECT_DOUBLE_EQ(joined.m_bufHigh[at], std::max(stored_only.m_bufHigh[at], snap.at(107)));
        EXPECT_DOUBLE_EQ(joined.m_bufLow[at], std::min(stored_only.m_bufLow[at], snap.at(108)));
        EXPECT_DOUBLE_EQ(joined.m_bufClose[at], snap.at(103));
        // Volume and amount add up because the stored bar holds the earlier days of the period: a
        // stored volume of 500 and a day of 3000 in item 211 give 500 + 3000 / 100 = 530.
        EXPECT_DOUBLE_EQ(joined.m_bufVolume[at], stored_only.m_bufVolume[at] + snap.at(211) / 100);
        EXPECT_DOUBLE_EQ(joined.m_bufAmount[at], stored_only.m_bufAmount[at] + snap.at(214));
    }

    // Mode 2 only asks the server; once its answer is in, the next read starts over although the
    // history covers the same range.
    date_range_t range;
    ASSERT_LT(QuoApi::GetHistoryRecoveryRange(symbol, 101, range), 100);
    // Earlier fetches left recovery events for this same symbol; unless they are dropped first,
    // the wait below could end before the answer to this request.
    forget_events();
    EXPECT_TRUE(day.ReadHistoryData(days, 2)) << "the request went out";
    EXPECT_EQ(day.GetSize(), days + 1) << "the bars are untouched";
    ASSERT_TRUE(wait_for<dm_evt_history_recovery>([&](const auto& e) { return e.symbol == symbol; }));
    date_range_t after;
    ASSERT_LT(QuoApi::GetHistoryRecoveryRange(symbol, 101, after), 100);
    EXPECT_EQ(after, range);
    ASSERT_TRUE(day.ReadHistoryData(30, 0));
    EXPECT_NE(day.m_rsHistory.get_data().data(), held.get_data().data()) << "read again";
    // Starting over reads just the 30 bars asked for plus today's, where the earlier read of 30
    // kept the full history.
    EXPECT_EQ(day.GetSize(), 31);
}

// The adjusted side of the ex-rights date moves by the record's factor: a price P before the
// event is worth (P - k) / (1 + c) after it, c the share ratio and k the cash per share.
TEST_F(KLineEndToEnd, ExRightsModesMoveTheBarsOnTheAdjustedSideOfTheExDate)
{
    log_in();
    // A stock with one cash payout within its history.
    const auto options = dmc_test::small_data();
    const auto installation = quote_server::server_installation(options);
    // The model is rebuilt from the seed and options of the small data, so a stock can be chosen
    // by its events before the server is asked for its dividend file.
    const quote_server::market_model model(options.seed, installation, options.day_history_days, today);
    std::optional<symbol_info> paying;
    for (const auto& code : quote_server::stock_codes(installation)) {
        const auto& events = model.ex_rights({stock, code});
        // With exactly one event, a single pair of c and k relates the two sides of the ex date.
        // The first match is kept.
        if (!paying && events.size() == 1 && events[0].cash_per_10 > 0)
            paying = symbol_info{stock, code};
    }
    ASSERT_TRUE(paying) << "no stock of the small market pays within its history";
    const symbol_info symbol = *paying;
    ASSERT_TRUE(NetApi::RequestXdrFile(stock));
    // The file's arrival is seen by polling for the symbol's records. They must be there before
    // made runs, since its ReadSymbolInfo call fills the m_vDividend used below.
    ASSERT_TRUE(eventually([&] {
        std::vector<XdrData> records;
        QuoApi::GetSymbolDividenInfo(symbol, records);
        return !records.empty();
    })) << "the server's dividend file arrived";

    XTAData stored, backward, forward;
    made(&stored, symbol, 101);
    ASSERT_EQ(stored.m_vDividend.size(), 1u) << "the symbol's record of the server's file";
    const XdrData event = stored.m_vDividend[0];
    const double c = event.bonus + event.rights + event.ratio_extra;
    const double k = event.cash - c * event.rights_price + event.cash_extra;
    // With c and k both zero the modes would change nothing and the checks would prove little. For
    // c = 0 and k = 0.5, a raw price of 10 becomes 9.5 in mode 1 and 10.5 in mode 2.
    ASSERT_GT(k, 0);
    ASSERT_NO_FATAL_FAILURE(fetch_history(stored, 40));
    // Mode 1 moves the bars before the ex date and leaves the later ones; mode 2 does the reverse.
    // Both objects read the history that the unadjusted one fetched.
    made(&backward, symbol, 101, DividenMode{1, today});
    made(&forward, symbol, 101, DividenMode{2, today});
    for (XTAData* data : {&stored, &backward, &forward})
        ASSERT_TRUE(data->ReadHistoryData(40, 0));
    ASSERT_EQ(stored.GetSize(), 40);
    ASSERT_EQ(backward.GetSize(), 40);
    ASSERT_EQ(forward.GetSize(), 40);
    int before = 0;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(stored.m_vDatetime[i].tostr());
        const double p = stored.m_bufClose[i];
        // The ex date itself counts as after the event, hence the strict comparison.
        if (stored.m_vDatetime[i].get_date() < event.date) {
            ++before;
            EXPECT_NEAR(backward.m_bufClose[i], (p - k) / (1 + c), p * 1e-5);
            EXPECT_DOUBLE_EQ(forward.m_bufClose[i], p);
        } else {
            EXPECT_DOUBLE_EQ(backward.m_bufClose[i], p);
            EXPECT_NEAR(forward.m_bufClose[i], p * (1 + c) + k, p * 1e-5);
        }
    }
    // The ex date must fall inside the 40 bars; otherwise one branch of the loop would never have
    // run.
    EXPECT_GT(before, 0);
    EXPECT_LT(before, 40);

    // Today's bar is on the adjusted side of the forward mode, and adjusted like the bars.
    ASSERT_NO_FATAL_FAILURE(trading_with_snapshot(symbol));
    const auto snap = snapshot(symbol);
    ASSERT_TRUE(forward.ReadHistoryData(40, 0));
    ASSERT_EQ(forward.GetSize(), 41);
    EXPECT_NEAR(forward.m_bufClose[40], snap.at(103) * (1 + c) + k, snap.at(103) * 1e-5);
    EXPECT_NEAR(forward.m_bufOpen[40], snap.at(104) * (1 + c) + k, snap.at(104) * 1e-5);
    // Making the bars again must start from raw prices: with c = 0 and k = 0.5, adjusting a price
    // of 10 twice would give 11 instead of 10.5.
    ASSERT_TRUE(forward.MakeHistoryData());
    EXPECT_NEAR(forward.m_bufClose[40], snap.at(103) * (1 + c) + k, snap.at(103) * 1e-5) << "made again, adjusted once";
    ASSERT_TRUE(stored.ReadHistoryData(40, 0));
    EXPECT_DOUBLE_EQ(stored.m_bufClose[40], snap.at(103));
}

// A futures symbol measures against settlement prices: the snapshot's previous settlement is
// its previous close, the bars' change ratios use the settlement of the bar before, and today's
// close is its price.
TEST_F(KLineEndToEnd, FuturesMeasureAgainstSettlementPrices)
{
    log_in();
    const symbol_info symbol{futures, "CU2401"};
    XTAData day;
    made(&day, symbol, 101);
    ASSERT_NO_FATAL_FAILURE(fetch_history(day, 40));
    ASSERT_NO_FATAL_FAILURE(trading_with_snapshot(symbol));
    const auto snap = snapshot(symbol);
    ASSERT_GT(snap.at(320), 0);
    // If the two were equal, the checks of m_dPreClose below could not tell which item had been
    // used.
    ASSERT_NE(snap.at(320), snap.at(106)) << "the settlement is not the close";

    ASSERT_TRUE(day.ReadHistoryData(40, 0));
    const int days = dmc_test::small_data().day_history_days;
    ASSERT_EQ(day.GetSize(), days + 1);
    const auto walk = quote_server::day_walk(dmc_test::small_data(), symbol);
    for (int i = 1; i < days; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NEAR(day.m_bufSettlePrice[i - 1], quote_server::day_settlement(walk[i - 1]), 1e-3);
        const double settled = day.m_bufSettlePrice[i - 1];
        // Item 202 is a fraction, not a percentage: a close of 102 over a settlement of 100 gives
        // 0.02. The divisor is the object's own settlement, as the walk's is matched to just
        // 0.001, too coarse for the 1e-9 allowed here.
        EXPECT_NEAR(day.GetHisData(i, 202), (day.m_bufClose[i] - settled) / settled, 1e-9);
    }
    EXPECT_DOUBLE_EQ(day.m_dPreClose, snap.at(320));
    EXPECT_DOUBLE_EQ(day.m_bufClose[days], snap.at(103));
    EXPECT_DOUBLE_EQ(day.m_bufVolume[days], snap.at(211) / day.m_nVolUnit);

    XTAMemory memory;
    memory.m_symbol = symbol;
    ASSERT_TRUE(memory.ReadMemoryData(0));
    EXPECT_DOUBLE_EQ(memory.m_dPreClose, snap.at(320)) << "item 320, not 106";
    EXPECT_DOUBLE_EQ(memory.m_dPrice, snap.at(103));
    EXPECT_DOUBLE_EQ(memory.m_dHigh, snap.at(107));
    EXPECT_EQ(memory.m_dItem251, 0) << "not asked for";

    // The same read on a stock takes item 106 as the previous close. The stock needs its own
    // registration and push before its snapshot can be read.
    XTAMemory stock_memory;
    stock_memory.m_symbol = {stock, "000002"};
    ASSERT_NO_FATAL_FAILURE(trading_with_snapshot(stock_memory.m_symbol));
    ASSERT_TRUE(stock_memory.ReadMemoryData(0));
    EXPECT_DOUBLE_EQ(stock_memory.m_dPreClose, snapshot(stock_memory.m_symbol).at(106));
}

// Replay of one-minute bars combined into five-minute bars: the bars of 9:31 to 9:35 grow one
// visible bar over five steps, 9:36 starts the next.
TEST_F(KLineEndToEnd, ReplayCombinesOneMinuteHistoryIntoThePeriod)
{
    log_in();
    const symbol_info symbol{stock, "000002"};
    forget_events();
    // The one-minute bars are fetched under type 1 although the replay is of type 2: it is built
    // from the smaller bars, so those must be held before it reads.
    ASSERT_TRUE(NetApi::RequestHistory(symbol, 1, 240, true, false));
    ASSERT_TRUE(wait_for<dm_evt_history_recovery>([&](const auto& e) { return e.symbol == symbol && e.type == 1; }));

    XStudyReviewTAData replay;
    made(&replay, symbol, 2);
    ASSERT_TRUE(replay.ReadAllHistoryData(48, qen::xdate(), qen::xdate(), true, 0));
    ASSERT_TRUE(replay.m_bCombine);
    ASSERT_EQ(replay.AllDataCount(), 240) << "48 bars of five one-minute bars";
    EXPECT_EQ(replay.m_vBaseDatetime[0].get_time(), qen::xtime(93100u));
    replay.InitVisibleData(0);
    EXPECT_EQ(replay.VisualDataCount(), 0);
    EXPECT_FALSE(replay.PlayOver());

    double high = 0, low = 1e9, volume = 0;
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        replay.AddVisibleData(1);
        high = std::max(high, replay.m_bufBaseHigh[step]);
        low = std::min(low, replay.m_bufBaseLow[step]);
        volume += replay.m_bufBaseVolume[step];
        ASSERT_EQ(replay.VisualDataCount(), 1);
        // The growing bar carries the time of its newest minute, moving from 9:31 to 9:35, while
        // its open stays that of the first minute.
        EXPECT_EQ(replay.m_vDatetime[0], replay.m_vBaseDatetime[step]);
        EXPECT_EQ(replay.m_bufOpen[0], replay.m_bufBaseOpen[0]);
        EXPECT_EQ(replay.m_bufHigh[0], high);
        EXPECT_EQ(replay.m_bufLow[0], low);
        EXPECT_EQ(replay.m_bufClose[0], replay.m_bufBaseClose[step]);
        EXPECT_DOUBLE_EQ(replay.m_bufVolume[0], volume);
    }
    replay.AddVisibleData(1);
    ASSERT_EQ(replay.VisualDataCount(), 2);
    EXPECT_EQ(replay.m_vDatetime[1].get_time(), qen::xtime(93600u));
    EXPECT_EQ(replay.m_bufOpen[1], replay.m_bufBaseOpen[5]);
    // The current date is that of the last base bar revealed, index 5 after six steps, and not the
    // end of the five-minute period at 9:40.
    qen::xdatetime now;
    ASSERT_TRUE(replay.GetCurrentDate(now));
    EXPECT_EQ(now, replay.m_vBaseDatetime[5]);

    // The remaining 234 steps reach the 240th base bar, which completes 48 visible ones; the extra
    // step after that must change nothing.
    while (!replay.PlayOver())
        replay.AddVisibleData(1);
    EXPECT_EQ(replay.VisualDataCount(), 48);
    replay.AddVisibleData(1);
    EXPECT_EQ(replay.VisualDataCount(), 48) << "nothing after the last bar";
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(replay.m_bufOpenInterest[i], 0) << i;
        EXPECT_EQ(replay.m_bufSettlePrice[i], 0) << i;
        EXPECT_EQ(replay.m_bufUpCount[i], 0u) << i;
    }

    // Day bars replay as they are, the combine flag cleared.
    XStudyReviewTAData days;
    made(&days, symbol, 101);
    XTAData stored;
    made(&stored, symbol, 101);
    ASSERT_NO_FATAL_FAILURE(fetch_history(stored, 40));
    ASSERT_TRUE(stored.ReadHistoryData(20, 0));
    ASSERT_TRUE(days.ReadAllHistoryData(20, qen::xdate(), qen::xdate(), true, 0));
    EXPECT_FALSE(days.m_bCombine);
    ASSERT_EQ(days.AllDataCount(), 20);
    days.InitVisibleData(0);
    for (int step = 0; step < 20; ++step) {
        days.AddVisibleData(1);
        ASSERT_EQ(days.VisualDataCount(), step + 1);
        EXPECT_EQ(days.m_vDatetime[step], stored.m_vDatetime[step]);
        EXPECT_FLOAT_EQ(days.m_bufClose[step], stored.m_bufClose[step]);
    }
    EXPECT_TRUE(days.PlayOver());
    qen::xdatetime begin, end;
    ASSERT_TRUE(days.GetBeginEndDate(begin, end));
    EXPECT_EQ(days.GetPosByDateTime(end), 19);
    qen::xdatetime later(20240401u, 0u);
    // 1 April 2024 lies after the last stored day, and a time past the last bar yields -1 rather
    // than the nearest position.
    EXPECT_EQ(days.GetPosByDateTime(later), -1);
}

}  // namespace
}  // namespace kline_test
