// The paper-trading book: dates, T+1 stock, same-day futures, reservations at the edge of the
// cash, fees, the largest buyable quantity, quotes, ids and the fill history.
#include "app/backtest/sim_trade.h"
#include "app/backtest/sim_trade_api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Drives a simulated trading book through its calls and checks the returned codes, mostly 0 for
// done and 1 for refused, together with the cash, positions and fills left behind. Most tests
// start from a Book, whose constructor brings the trade object to a tradable state by Init,
// OpenAccount, Transfer, SetDate and UpdateQuote in that order; orders then go in through it and
// the funds are read back. Each Book owns its trade object, so nothing carries over between tests.
// The last test works on the static SimTradeApi instead and releases its instance itself.
const std::string kCode = "600000";
constexpr uint8_t kMarket = 1;

// All four prices equal the close. The time is hhmmss, and the default 15:00:00 matters to
// callers: a further quote for the same day takes effect at that time or later, while one of
// 14:00:00 is ignored.
SimQuote quote(uint32_t date, double close, uint32_t time = 150000)
{
    SimQuote q;
    q.market = kMarket;
    q.code = kCode;
    q.time = qen::xdatetime(date, time);
    q.open = q.high = q.low = q.close = close;
    return q;
}

// A book with one account of the fee rate and capital, trading on `date` at `close`.
struct Book {
    explicit Book(float fee = 0.001f, double capital = 100000, uint32_t date = 20240311, double close = 10.0)
    {
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns from its function and
        // does not compile in a constructor. A failed step is reported and the test body still
        // runs.
        EXPECT_EQ(trade.Init(0), 0);
        SimAccount a;
        a.feeRate = fee;
        EXPECT_EQ(trade.OpenAccount(a), 0);
        // OpenAccount writes the new id into the account it is given, so the id is read after the
        // call, and Transfer needs it next.
        id = a.id;
        EXPECT_EQ(trade.Transfer(id, 1, capital), 0);
        EXPECT_EQ(trade.SetDate(qen::xdate(date)), 0);
        EXPECT_EQ(trade.UpdateQuote(quote(date, close)), 0);
    }
    // Hands back the result code and drops the order id; tests that care about ids read them from
    // the fills.
    int order(uint8_t type, float price, uint32_t qty)
    {
        int32_t orderId = 0;
        return trade.PlaceOrder(id, kMarket, kCode, type, 0, price, qty, orderId);
    }
    // Settles and moves to the next day at `close`.
    void next_day(uint32_t date, double close)
    {
        // Settling comes before the date moves, so the closing day is the one recorded: the equity
        // test finds its point on 20240311. It is also the step that makes stock bought that day
        // sellable.
        trade.Settle();
        ASSERT_EQ(trade.SetDate(qen::xdate(date)), 0);
        trade.UpdateQuote(quote(date, close));
    }
    // Tests that read profit or profitRatio leave calculate on; passing false is enough where just
    // cash or available is compared.
    SimFund fund(bool calculate = true)
    {
        SimFund f;
        trade.GetFund(id, f, calculate);
        return f;
    }
    XSimTrade trade;
    int32_t id = 0;
};

TEST(SimTrade, DatesOnlyMoveForwardAndEveryOperationNeedsInit)
{
    XSimTrade none;
    // Starts from a real date, so the empty date found below proves that GetDate overwrote it
    // although it returned 1.
    qen::xdate d(20240101u);
    EXPECT_EQ(none.SetDate(d), 1);
    EXPECT_EQ(none.GetDate(d), 1);
    EXPECT_TRUE(d.isempty());

    Book b;
    EXPECT_EQ(b.trade.SetDate(qen::xdate(20240311u)), 1) << "the same date twice";
    EXPECT_EQ(b.trade.SetDate(qen::xdate(20240308u)), 1) << "an earlier date";
    EXPECT_EQ(b.trade.SetDate(qen::xdate(20240312u)), 0);
    EXPECT_EQ(b.trade.GetDate(d), 0);
    EXPECT_EQ(d, qen::xdate(20240312u));
}

TEST(SimTrade, StockBoughtTodayIsSoldOnlyAfterSettlementAndFeesGoBothWays)
{
    Book b(0.001f, 100000);
    ASSERT_EQ(b.order(kOrderBuy, 10.0f, 1000), 0);
    // The fee comes on top of the cost: 10000 + 10000 * 0.001 = 10010. The rate is a float and not
    // exactly 0.001, hence the tolerance.
    EXPECT_NEAR(b.fund(false).cash, 100000 - 10010.0, 1e-3) << "1000 at 10.0 with fee 0.001";
    EXPECT_EQ(b.order(kOrderSell, 11.0f, 1000), 1) << "bought today";
    b.next_day(20240312, 11.0);
    EXPECT_EQ(b.order(kOrderSell, 11.0f, 1001), 1) << "more than held";
    ASSERT_EQ(b.order(kOrderSell, 11.0f, 1000), 0) << "the whole holding after settlement";
    // On a sale the fee is taken from the proceeds: 11000 - 11 = 10989.
    EXPECT_NEAR(b.fund(false).cash, 100000 - 10010.0 + 10989.0, 1e-3);
    std::vector<SimFill> fills;
    b.trade.GetFills(b.id, 0, fills);
    // GetFills covers the current day, so yesterday's buy is no longer in it.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NEAR(fills[0].fee, 11.0, 1e-4);
    // The sale of 1001 refused just before used up no order id.
    EXPECT_EQ(fills[0].orderId, 1) << "the day's first order";
    EXPECT_EQ(fills[0].fillId, 1) << "the day's first fill";
}

TEST(SimTrade, FuturesOpenedTodayCloseTodayAndShortsKeepTheirAveragePrice)
{
    // With no fee the amounts below are exact, so they can be compared without a tolerance.
    Book b(0.0f, 100000, 20240311, 100.0);
    ASSERT_EQ(b.order(kOrderOpenLong, 100.0f, 10), 0);
    EXPECT_EQ(b.order(kOrderCloseLong, 101.0f, 10), 0) << "closed the day it opened";
    // Two opening fills of a short at 100 and 110: valued and closed at their average 105.
    ASSERT_EQ(b.order(kOrderOpenShort, 100.0f, 10), 0);
    ASSERT_EQ(b.order(kOrderOpenShort, 110.0f, 10), 0);
    std::vector<SimPosition> positions;
    b.trade.GetPositions(b.id, kMarket, kCode, positions, true);
    // The closed long keeps its entry, which puts the short at index 1.
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_DOUBLE_EQ(positions[1].openPrice, 105.0);
    // A short is worth its opening amount plus its gain: 2100 + 20 * 5 = 2200. The gain is
    // measured against the quote of 100; the fill at 110 did not move that quote.
    EXPECT_DOUBLE_EQ(positions[1].marketValue, 20 * (105.0 - 100.0) + 105.0 * 20) << "at the close of 100";
    const double before = b.fund(false).cash;
    ASSERT_EQ(b.order(kOrderCloseShort, 100.0f, 20), 0);
    // Closing at the quoted price pays out the same 2200 that the position was valued at.
    EXPECT_DOUBLE_EQ(b.fund(false).cash - before, 20 * 105.0 + 20 * (105.0 - 100.0));
    EXPECT_DOUBLE_EQ(b.fund().profit, 10 * 1.0 + 20 * 5.0) << "a gain of 1 a contract long, 5 short";
}

TEST(SimTrade, ReservingOrWithdrawingExactlyTheAvailableCashWorks)
{
    Book b(0.0f, 10000);
    // One share more than the cash covers, 10010 against 10000. The refusal must leave nothing
    // reserved, or the exact order after it would fail too.
    EXPECT_EQ(b.order(kOrderBuy, 10.0f, 1001), 1);
    EXPECT_EQ(b.order(kOrderBuy, 10.0f, 1000), 0) << "the reservation equals the available cash";

    Book w(0.0f, 5000);
    EXPECT_EQ(w.trade.Transfer(w.id, 2, 5000.01), 1);
    EXPECT_EQ(w.trade.Transfer(w.id, 2, 5000), 0);
    EXPECT_EQ(w.fund(false).cash, 0);
}

TEST(SimTrade, TransfersRefuseWhatIsNotAnAmount)
{
    struct row {
        uint8_t kind;
        double amount;
        int result;
    };
    // Kind 1 pays in, kind 2 takes out and 3 is unknown. A negative withdrawal would add money,
    // and a NaN fails every ordered comparison, so a plain test for amounts below zero would let
    // it through. An amount of 0 is accepted, which Book relies on when it is built without
    // capital.
    for (const row r : {row{1, -100, 1}, row{1, std::nan(""), 1}, row{1, HUGE_VAL, 1}, row{2, -100, 1},
                        row{3, 100, 1}, row{1, 0, 0}, row{1, 250.5, 0}}) {
        Book b(0.0f, 1000);
        EXPECT_EQ(b.trade.Transfer(b.id, r.kind, r.amount), r.result) << int(r.kind) << " " << r.amount;
        EXPECT_DOUBLE_EQ(b.fund(false).cash, r.result ? 1000 : 1000 + r.amount);
    }
    Book b;
    EXPECT_EQ(b.trade.Transfer(99, 1, 10), 1) << "no such account";
}

TEST(SimTrade, LargestBuyableQuantity)
{
    struct row {
        double capital;
        float fee;
        float price;
        int result;
        uint32_t qty;
    };
    // The quantity is rounded down to lots of 100: 100000 / 33 is 3030 and gives 3000, and 99 at
    // 1.0 does not reach one lot. The last row would buy 1e14, more than 32 bits hold, and stops
    // at 4294967200, the largest multiple of 100 that fits.
    for (const row r : {row{100000, 0.0f, 33.0f, 0, 3000}, row{100000, 0.0f, 0.001f, 0, 0},
                        row{100000, 0.0f, 0.0f, 0, 0}, row{99, 0.0f, 1.0f, 0, 0},
                        row{1e12, 0.0f, 0.01f, 0, 4294967200u}}) {
        Book b(r.fee, r.capital);
        // A value that no row expects, so a call that leaves the quantity alone is noticed.
        uint32_t qty = 7;
        EXPECT_EQ(b.trade.GetMaxQty(b.id, kMarket, kCode, r.price, qty), r.result) << r.price;
        EXPECT_EQ(qty, r.qty) << r.capital << " at " << r.price;
    }
    // A short closed at a loss larger than the cash leaves the available cash negative: it buys nothing.
    Book b(0.0f, 1000, 20240311, 100.0);
    // Ties up the whole 1000. Closing at 300 gives back 1000 + 10 * (100 - 300) = -1000, so cash
    // and available end below zero.
    ASSERT_EQ(b.order(kOrderOpenShort, 100.0f, 10), 0);
    b.trade.UpdateQuote(quote(20240311, 300.0, 150001));
    ASSERT_EQ(b.order(kOrderCloseShort, 300.0f, 10), 0);
    ASSERT_LT(b.fund(false).available, 0);
    uint32_t qty = 7;
    EXPECT_EQ(b.trade.GetMaxQty(b.id, kMarket, kCode, 10.0f, qty), 1);
    EXPECT_EQ(qty, 0u);
    qty = 7;
    EXPECT_EQ(b.trade.GetMaxQty(42, kMarket, kCode, 10.0f, qty), 0) << "no account: 0, quantity untouched";
    EXPECT_EQ(qty, 7u);
}

TEST(SimTrade, OrdersNeedAQuoteAKnownTypeAndAQuantityAndAnOlderQuoteIsIgnored)
{
    Book b;
    int32_t orderId = 0;
    EXPECT_EQ(b.trade.PlaceOrder(b.id, kMarket, "600001", kOrderBuy, 0, 10.0f, 100, orderId), 1) << "no quote";
    EXPECT_EQ(b.order(3, 10.0f, 100), 1) << "type 3";
    for (const uint8_t type : {kOrderBuy, kOrderOpenLong, kOrderOpenShort}) {
        EXPECT_EQ(b.order(type, 10.0f, 0), 1) << "type " << int(type) << " of no quantity";
        // Averaging a price over a quantity of 0 would be 0 / 0, and the NaN would spread into the
        // funds.
        const SimFund f = b.fund();
        EXPECT_TRUE(std::isfinite(f.cash) && std::isfinite(f.profit)) << "type " << int(type);
    }
    std::vector<SimPosition> positions;
    b.trade.GetPositions(b.id, kMarket, kCode, positions, true);
    EXPECT_TRUE(positions.empty()) << "no position opened by an order of nothing";
    b.trade.UpdateQuote(quote(20240311, 12.0, 140000));
    SimQuote q;
    ASSERT_EQ(b.trade.GetQuote(kMarket, kCode, q), 0);
    EXPECT_EQ(q.close, 10.0) << "an older quote";
    b.trade.UpdateQuote(quote(20240311, 12.0, 150000));
    b.trade.GetQuote(kMarket, kCode, q);
    EXPECT_EQ(q.close, 12.0) << "a quote of the same time replaces";
}

TEST(SimTrade, ProfitRatioNeedsACapitalAboveOne)
{
    for (const double capital : {1.0, -1.0, 0.5}) {
        Book b(0.0f, 0);
        // For -1 no transfer is made and the account stays at zero capital.
        if (capital > 0) b.trade.Transfer(b.id, 1, capital);
        SimFund f = b.fund();
        EXPECT_EQ(f.profitRatio, 0) << capital;
    }
    Book b(0.0f, 1000);
    ASSERT_EQ(b.order(kOrderBuy, 10.0f, 100), 0);
    b.next_day(20240312, 11.0);
    EXPECT_DOUBLE_EQ(b.fund().profitRatio, 100.0 / 1000);
}

TEST(SimTrade, HistoryThenTodaysFillsListEveryFillSettledDaysFirstAndIdsRestartDaily)
{
    Book b(0.0f, 100000);
    ASSERT_EQ(b.order(kOrderBuy, 10.0f, 100), 0);
    ASSERT_EQ(b.order(kOrderBuy, 10.0f, 200), 0);
    b.next_day(20240312, 10.0);
    ASSERT_EQ(b.order(kOrderSell, 10.0f, 300), 0);
    std::vector<SimFill> fills;
    // Two empty dates leave the range open at both ends. Both calls append to the same vector, so
    // asking for the history first is what puts the settled day's fills in front.
    b.trade.GetHistoryFills(b.id, qen::xdate(), qen::xdate(), fills);
    b.trade.GetFills(b.id, 0, fills);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].quantity, 100u);
    EXPECT_EQ(fills[1].quantity, 200u);
    EXPECT_EQ(fills[2].quantity, 300u);
    EXPECT_EQ(fills[2].orderId, 1);
    EXPECT_EQ(fills[2].fillId, 1);
    std::vector<SimEquity> equity;
    b.trade.GetEquity(b.id, equity);
    ASSERT_EQ(equity.size(), 1u);
    EXPECT_EQ(equity[0].date, qen::xdate(20240311u));
}

TEST(SimTradeApi, ForwardsToOneInstanceAndNamesTheOrderTypes)
{
    qen::xdate d;
    // Has to run before Init. Without an instance the date comes back as 1, not empty as from an
    // XSimTrade without Init.
    EXPECT_EQ(SimTradeApi::GetDate(d), 1);
    EXPECT_EQ(d.get_date(), 1u) << "earlier than every real date";
    ASSERT_EQ(SimTradeApi::Init(0), 0);
    SimAccount a;
    EXPECT_EQ(SimTradeApi::OpenAccount(a), 0);
    EXPECT_EQ(a.id, 1);
    SimTradeApi::Release();
    // Account 1 existed a moment ago; the refusal shows that Release took the instance and its
    // accounts away.
    EXPECT_EQ(SimTradeApi::Transfer(1, 1, 10), 1);

    struct row {
        uint8_t type;
        const wchar_t* name;
        uint8_t direction;
    };
    // Direction is 1 for the long pair 10 and 12, 2 for the short pair 11 and 13, and 0 for stock
    // orders and unknown types.
    for (const row r : {row{1, L"买入", 0}, row{2, L"卖出", 0}, row{10, L"多头开仓", 1}, row{11, L"空头开仓", 2},
                        row{12, L"多头平仓", 1}, row{13, L"空头平仓", 2}, row{3, L"", 0}}) {
        EXPECT_EQ(std::wstring(SimTradeApi::OrderTypeName(r.type).GetString()), r.name);
        EXPECT_EQ(SimTradeApi::DirectionOf(r.type), r.direction);
    }
}

}  // namespace
