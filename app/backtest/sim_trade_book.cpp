/*
 * Takes an order from reservation to booking: PlaceOrder sets cash or holdings aside, hands the
 * order to the matcher, and the fills that come back are posted to cash, position and order.
 * Settle closes the day and must run before SetDate moves on, since it stamps the equity records
 * with the current date. Valuations are worked out on copies, so the stored funds and positions
 * hold no market values. The lookups scan vectors and return pointers into them, which are good
 * only until that vector grows or is cleared.
 */
#include "app/backtest/sim_trade_book.h"

#include "app/backtest/sim_trade_api.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// A frozen amount this close to a buy's cost is released whole: the float price makes the
// reservation and the fill differ in the last digits.
constexpr double kFrozenMargin = 0.5;
}  // namespace

void XSimTradeBook::Reset()
{
    m_accounts.clear();
    m_funds.clear();
    m_equity.clear();
    m_positions.clear();
    m_todayFills.clear();
    m_historyFills.clear();
    m_todayOrders.clear();
    m_historyOrders.clear();
    m_quotes.clear();
    m_matcher.Reset();
    m_lastFillId = 0;
    m_date.clear();
}

bool XSimTradeBook::SetDate(const qen::xdate& date)
{
    if (!m_date.isempty() && !(m_date < date)) return false;
    // The fill mark belongs to the matcher's numbering, so both restart together; a mark left from
    // the day before could hide new fills with low numbers.
    m_matcher.Reset();
    m_lastFillId = 0;
    m_date = date;
    return true;
}

void XSimTradeBook::Settle()
{
    // Makes the Settle before the first date a no-op, so no equity record with an empty date
    // arises.
    if (m_date.isempty()) return;
    for (SimFund& f : m_funds) {
        // Reservations last one day: what unfilled orders still held becomes available again,
        // while the orders themselves move to the history.
        f.available = f.cash;
        f.frozen = 0;
    }
    for (SimPosition& p : m_positions) {
        // Current() reads the day's counters, so `held` must be taken before they are zeroed. With
        // 300 held, 200 bought and 100 sold, both `held` and `sellable` become 400; this is the
        // step that makes shares bought today sellable.
        p.held = p.Current();
        p.sellable = p.held;
        p.boughtToday = p.soldToday = p.frozenQty = 0;
    }
    m_historyFills.insert(m_historyFills.end(), m_todayFills.begin(), m_todayFills.end());
    m_todayFills.clear();
    m_historyOrders.insert(m_historyOrders.end(), m_todayOrders.begin(), m_todayOrders.end());
    m_todayOrders.clear();
    for (const SimAccount& a : m_accounts) {
        const SimFund* fund = FindFund(a.id);
        if (!fund) continue;
        // Valued on a copy, so that the stored fund keeps its valuation fields empty.
        SimFund valued = *fund;
        ValueFund(valued);
        m_equity.push_back({a.id, m_date, valued.totalAssets});
    }
}

const SimQuote* XSimTradeBook::FindQuote(uint8_t market, const std::string& code) const
{
    for (const SimQuote& q : m_quotes)
        if (q.market == market && q.code == code) return &q;
    return nullptr;
}

void XSimTradeBook::UpdateQuote(const SimQuote& quote)
{
    for (SimQuote& q : m_quotes) {
        if (q.market != quote.market || q.code != quote.code) continue;
        // A bar older than the stored one is dropped silently, while one with the same time
        // replaces it, so a bar can be fed again with newer values.
        if (!(quote.time < q.time)) q = quote;
        return;
    }
    m_quotes.push_back(quote);
}

const SimAccount* XSimTradeBook::FindAccount(int32_t id) const
{
    for (const SimAccount& a : m_accounts)
        if (a.id == id) return &a;
    return nullptr;
}

SimFund* XSimTradeBook::FindFund(int32_t id)
{
    for (SimFund& f : m_funds)
        if (f.id == id) return &f;
    return nullptr;
}

// Shares the search loop with the other overload, which only reads the table, so casting const
// away changes nothing.
const SimFund* XSimTradeBook::FindFund(int32_t id) const { return const_cast<XSimTradeBook*>(this)->FindFund(id); }

// The direction is part of the key, so an account can hold a long and a short of the same contract
// as two separate positions.
SimPosition* XSimTradeBook::FindPosition(int32_t id, uint8_t market, const std::string& code, uint8_t direction)
{
    for (SimPosition& p : m_positions)
        if (p.id == id && p.market == market && p.direction == direction && p.code == code) return &p;
    return nullptr;
}

SimOrder* XSimTradeBook::FindTodayOrder(int32_t orderId)
{
    for (SimOrder& o : m_todayOrders)
        if (o.orderId == orderId) return &o;
    return nullptr;
}

bool XSimTradeBook::OpenAccount(SimAccount& account)
{
    // Ids run from 1 in order of opening and are written back to the caller. Accounts leave the
    // table only through Reset, so the size never repeats an id, and 0 never names an account.
    account.id = static_cast<int32_t>(m_accounts.size()) + 1;
    if (FindAccount(account.id)) return false;
    m_accounts.push_back(account);
    SimFund fund;
    fund.id = account.id;
    m_funds.push_back(fund);
    return true;
}

bool XSimTradeBook::Transfer(int32_t id, uint8_t kind, double amount)
{
    SimFund* f = FindFund(id);
    // A negative or non-numeric amount would turn a deposit into a withdrawal or poison the cash.
    if (!f || !(amount >= 0) || !std::isfinite(amount)) return false;
    if (kind == 1) {
        // Capital moves along with cash, so a deposit or withdrawal does not show up as profit in
        // ValueFund.
        f->capital += amount;
        f->cash += amount;
        f->available += amount;
        return true;
    }
    if (kind == 2) {
        // The limit is the available cash, so money reserved for orders cannot be withdrawn.
        if (amount > f->available || amount > f->cash) return false;
        f->capital -= amount;
        f->cash -= amount;
        f->available -= amount;
        return true;
    }
    return false;
}

bool XSimTradeBook::GetMaxQty(int32_t id, float price, uint32_t& qty) const
{
    const SimAccount* a = FindAccount(id);
    const SimFund* f = FindFund(id);
    if (!a || !f) return true;
    if (price <= 0.001f) {
        qty = 0;
        return true;
    }
    // Takes the fee off the cash instead of adding it to the price. As (1 - fee) * (1 + fee) is at
    // most 1, the result fits the reservation made in Reserve: 100000 at price 10 and fee 0.001
    // gives about 9990, rounded to 9900 below, which reserves about 99099.
    const double shares = (1.0 - a->feeRate) * f->available / price;
    // Written as a negation so that NaN is caught as well as a negative amount.
    if (!(shares >= 0)) {
        qty = 0;
        return false;
    }
    constexpr double kMost = std::numeric_limits<uint32_t>::max();
    // Capped before the cast, because converting a double outside the range of uint32_t is
    // undefined behaviour.
    const uint32_t whole = shares >= kMost ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(shares);
    // Integer division rounds down to whole hundreds: 9990 becomes 9900, and 99 becomes 0.
    qty = whole / 100 * 100;
    return true;
}

void XSimTradeBook::ValuePosition(SimPosition& p) const
{
    const SimQuote* q = FindQuote(p.market, p.code);
    const double last = q ? q->close : 0;
    p.lastPrice = static_cast<float>(last);
    const double qty = p.Current();
    // A short is worth its opening amount plus its gain: 10 contracts opened at 50 with a last
    // price of 45 give 10 * 5 + 500 = 550. ApplyFill pays out the same sum on closing, less the
    // fee.
    if (p.direction == kDirShort)
        p.marketValue = qty * (p.openPrice - last) + p.openPrice * qty;
    else
        p.marketValue = qty * last;
}

void XSimTradeBook::ValueFund(SimFund& f) const
{
    f.marketValue = 0;
    // Iterates by value on purpose: ValuePosition writes into its argument, and the stored
    // positions must stay as they are.
    for (SimPosition p : m_positions) {
        if (p.id != f.id) continue;
        ValuePosition(p);
        f.marketValue += p.marketValue;
    }
    f.totalAssets = f.cash + f.marketValue;
    f.profit = f.totalAssets - f.capital;
    // With capital of 1 or less in size the ratio is set to 0 instead of dividing by almost
    // nothing.
    f.profitRatio = std::fabs(f.capital) > 1 ? f.profit / f.capital : 0;
}

bool XSimTradeBook::GetFund(int32_t id, SimFund& out, bool calculate) const
{
    const SimFund* f = FindFund(id);
    if (!f) return true;
    out = *f;
    if (calculate) ValueFund(out);
    return true;
}

void XSimTradeBook::GetPositions(int32_t id, uint8_t market, const std::string& code, std::vector<SimPosition>& out,
                                 bool calculate) const
{
    for (const SimPosition& p : m_positions) {
        if (p.id != id) continue;
        // An empty code selects all positions of the account and the market is then ignored.
        // Positions closed down to zero are still returned, since they stay in the table until
        // Reset.
        if (!code.empty() && (p.market != market || p.code != code)) continue;
        out.push_back(p);
        if (calculate) ValuePosition(out.back());
    }
}

void XSimTradeBook::GetFills(int32_t id, int32_t orderId, std::vector<SimFill>& out) const
{
    // Order ids start at 1, which leaves 0 free to mean every order of the day.
    for (const SimFill& f : m_todayFills)
        if (f.id == id && (orderId == 0 || f.orderId == orderId)) out.push_back(f);
}

void XSimTradeBook::GetHistoryFills(int32_t id, std::vector<SimFill>& out) const
{
    for (const SimFill& f : m_historyFills)
        if (f.id == id) out.push_back(f);
}

void XSimTradeBook::GetEquity(int32_t id, std::vector<SimEquity>& out) const
{
    for (const SimEquity& e : m_equity)
        if (e.id == id) out.push_back(e);
}

bool XSimTradeBook::Reserve(const SimOrder& order)
{
    if (IsOpeningType(order.type)) {
        const SimAccount* a = FindAccount(order.id);
        SimFund* f = FindFund(order.id);
        if (!a || !f) return false;
        // Moves price * quantity plus the fee from available to frozen and leaves cash alone until
        // a fill arrives: 100 shares at 10 with fee 0.001 freeze about 1001. Cash thus stays equal
        // to available plus frozen, apart from rounding.
        const long double reservation =
            static_cast<long double>(order.price) * order.quantity * (1.0L + static_cast<long double>(a->feeRate));
        if (reservation > f->available) return false;
        f->frozen += static_cast<double>(reservation);
        f->available -= static_cast<double>(reservation);
        return true;
    }
    if (IsClosingType(order.type)) {
        SimPosition* p = FindPosition(order.id, order.market, order.code, SimTradeApi::DirectionOf(order.type));
        if (!p) return false;
        // Stock bought today has to wait for Settle, so only `sellable` counts; futures contracts
        // may be closed on the day they were opened.
        const uint32_t closable = p->direction == kDirStock ? p->sellable : p->Current();
        if (order.quantity > closable) return false;
        // For futures the order may exceed `sellable`, which leaves out today's contracts; the
        // minimum keeps the unsigned value from wrapping. Closing 5 with 3 sellable leaves 0.
        p->sellable -= std::min(p->sellable, order.quantity);
        p->frozenQty = order.quantity;
        return true;
    }
    return false;
}

bool XSimTradeBook::PlaceOrder(int32_t id, uint8_t market, const std::string& code, uint8_t type, uint8_t reason,
                               float price, uint32_t qty, int32_t& orderId)
{
    // An order of nothing would fill nothing: for futures its fill would average the open price
    // over no contracts (0/0) and carry NaN into the cash.
    if (qty == 0) return false;
    // A symbol needs a quote before it can be traded, as the order takes its time from the quote
    // and not from a clock.
    const SimQuote* quote = FindQuote(market, code);
    if (!quote) return false;
    SimOrder order;
    order.id = id;
    order.market = market;
    order.code = code;
    order.time = quote->time;
    order.type = type;
    order.reason = reason;
    order.status = kOrderAccepted;
    order.price = price;
    order.quantity = qty;
    // Reserve refuses before it changes anything, so a refusal here leaves the book as it was,
    // records no order and does not set `orderId`.
    if (!Reserve(order)) return false;
    order.orderId = static_cast<int32_t>(m_todayOrders.size()) + 1;
    orderId = order.orderId;
    if (m_matcher.HasFill(order.orderId)) {
        order.status = kOrderRejected;
        m_todayOrders.push_back(order);
        return false;
    }
    // The order must be in the table before fills are applied, because ApplyFill ignores a fill
    // whose order it cannot find.
    m_todayOrders.push_back(order);
    m_matcher.Submit(order);
    ApplyNewFills();
    return true;
}

void XSimTradeBook::ApplyNewFills()
{
    std::vector<SimFill> fresh;
    m_matcher.FillsAfter(m_lastFillId, fresh);
    for (const SimFill& f : fresh) {
        // The mark moves on before the fill is applied, so a fill that ApplyFill ignores is not
        // asked for again.
        m_lastFillId = f.fillId;
        ApplyFill(f);
    }
}

void XSimTradeBook::ApplyFill(const SimFill& fill)
{
    const SimAccount* account = FindAccount(fill.id);
    SimFund* fund = FindFund(fill.id);
    SimOrder* order = FindTodayOrder(fill.orderId);
    if (!account || !fund || !order || fill.quantity == 0) return;
    // A fill number already booked today is skipped, so the same fill cannot move cash twice.
    for (const SimFill& f : m_todayFills)
        if (f.fillId == fill.fillId) return;
    const uint8_t direction = SimTradeApi::DirectionOf(fill.type);
    SimPosition* p = FindPosition(fill.id, fill.market, fill.code, direction);
    if (IsClosingType(fill.type) && !p) return;
    if (!p) {
        SimPosition fresh;
        fresh.id = fill.id;
        fresh.market = fill.market;
        fresh.code = fill.code;
        fresh.direction = direction;
        m_positions.push_back(fresh);
        // Taken after push_back, which may move the vector and invalidate earlier position
        // pointers.
        p = &m_positions.back();
    }
    const double fee = account->feeRate;
    const double price = fill.price;
    const double qty = fill.quantity;
    if (IsOpeningType(fill.type)) {
        if (fill.type != kOrderBuy) {
            // The open price of several opening fills is their average, so that a short is
            // valued and closed at what its contracts cost.
            const double before = p->openPrice > 0 ? p->Current() : 0;
            // Has to run before `boughtToday` grows, since `before` counts only the contracts held
            // so far: 2 at 100 and then 1 at 130 give (200 + 130) / 3 = 110.
            p->openPrice = (p->openPrice * before + price * qty) / (before + qty);
        }
        p->boughtToday += fill.quantity;
        const double cost = price * qty * (1 + fee);
        p->cost += cost;
        fund->cash -= cost;
        if (cost + kFrozenMargin >= fund->frozen)
            fund->frozen = 0;
        else
            fund->frozen -= cost;
    } else {
        p->soldToday += fill.quantity;
        p->frozenQty -= std::min(p->frozenQty, fill.quantity);
        // The net proceeds come off the cost, so a realised gain lowers the cost price of what is
        // left. For stock without a fee, buying 200 at 10 and selling 100 at 12 leaves a cost of
        // 800, or 8 a share.
        p->cost -= price * qty * (1 - fee);
        if (fill.type == kOrderCloseShort) {
            // Returns the opening amount, then adds the gain and takes off the fee: 2 contracts
            // opened at 50 and closed at 45 with fee 0.001 bring 100 + 10 - 0.09 = 109.91.
            fund->cash += qty * p->openPrice;
            fund->cash += qty * (p->openPrice - price);
            fund->cash -= qty * price * fee;
        } else {
            fund->cash += price * qty * (1 - fee);
        }
        if (fill.type == kOrderCloseLong) p->openPrice = 0;
    }
    // Derived afresh instead of adjusted, so any difference between reservation and fill price
    // goes back to the available cash.
    fund->available = fund->cash - fund->frozen;
    const uint32_t current = p->Current();
    p->costPrice = current ? p->cost / current : 0;
    order->filled += fill.quantity;
    order->status = order->filled >= order->quantity ? kOrderFilled : kOrderPartFilled;
    m_todayFills.push_back(fill);
    m_todayFills.back().fee = fee * fill.amount;
}
