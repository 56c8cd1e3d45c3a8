/*
 * Holds one engine behind a function-local static pointer and passes the static calls on to it
 * through a small helper taking a lambda. Init, Install and Release are the calls that change
 * which engine is held. The two order-type mappings at the end need no engine; the book itself
 * uses DirectionOf to find the position that an order or fill belongs to.
 */
#include "app/backtest/sim_trade_api.h"

#include <memory>

namespace {
std::unique_ptr<XSimTrade>& instance()
{
    // Built on first use. It is handed out by reference so that Init, Install and Release can
    // replace the pointer itself.
    static std::unique_ptr<XSimTrade> trade;
    return trade;
}

// Forwards to the instance; 1 without one.
template <class Call> int with_instance(Call call)
{
    // The engine's own result passes through unchanged, so a 1 may mean either no engine or a
    // refusal by the engine.
    return instance() ? call(*instance()) : 1;
}
}  // namespace

int SimTradeApi::Init(uint8_t futures)
{
    if (!instance()) instance() = std::make_unique<XSimTrade>();
    // An engine already present is kept and initialised again. Init is virtual, so one put in by
    // Install runs its own override here.
    return instance()->Init(futures);
}

// Takes ownership; the move assignment destroys the engine held before. A null argument leaves no
// instance, as Release does.
void SimTradeApi::Install(std::unique_ptr<XSimTrade> engine) { instance() = std::move(engine); }

void SimTradeApi::Release() { instance().reset(); }

int SimTradeApi::OpenAccount(SimAccount& account)
{
    return with_instance([&](XSimTrade& t) { return t.OpenAccount(account); });
}

int SimTradeApi::Transfer(int32_t id, uint8_t kind, double amount)
{
    return with_instance([&](XSimTrade& t) { return t.Transfer(id, kind, amount); });
}

int SimTradeApi::PlaceOrder(int32_t id, uint8_t market, const std::string& code, uint8_t type, uint8_t reason,
                            float price, uint32_t qty, int32_t& orderId)
{
    return with_instance([&](XSimTrade& t) { return t.PlaceOrder(id, market, code, type, reason, price, qty, orderId); });
}

int SimTradeApi::GetMaxQty(int32_t id, uint8_t market, const std::string& code, float price, uint32_t& qty)
{
    return with_instance([&](XSimTrade& t) { return t.GetMaxQty(id, market, code, price, qty); });
}

int SimTradeApi::SetDate(const qen::xdate& date)
{
    return with_instance([&](XSimTrade& t) { return t.SetDate(date); });
}

int SimTradeApi::GetDate(qen::xdate& out)
{
    // Does not use with_instance, because `out` must receive a value even when there is no engine
    // to ask.
    if (!instance()) {
        out = qen::xdate(1u);
        return 1;
    }
    return instance()->GetDate(out);
}

int SimTradeApi::Settle()
{
    return with_instance([](XSimTrade& t) { return t.Settle(); });
}

int SimTradeApi::UpdateQuote(const SimQuote& quote)
{
    return with_instance([&](XSimTrade& t) { return t.UpdateQuote(quote); });
}

int SimTradeApi::GetQuote(uint8_t market, const std::string& code, SimQuote& out)
{
    return with_instance([&](XSimTrade& t) { return t.GetQuote(market, code, out); });
}

int SimTradeApi::GetFund(int32_t id, SimFund& out, bool calculate)
{
    return with_instance([&](XSimTrade& t) { return t.GetFund(id, out, calculate); });
}

int SimTradeApi::GetPositions(int32_t id, uint8_t market, const std::string& code, std::vector<SimPosition>& out,
                              bool calculate)
{
    return with_instance([&](XSimTrade& t) { return t.GetPositions(id, market, code, out, calculate); });
}

int SimTradeApi::GetFills(int32_t id, int32_t orderId, std::vector<SimFill>& out)
{
    return with_instance([&](XSimTrade& t) { return t.GetFills(id, orderId, out); });
}

int SimTradeApi::GetHistoryFills(int32_t id, const qen::xdate& first, const qen::xdate& last, std::vector<SimFill>& out)
{
    return with_instance([&](XSimTrade& t) { return t.GetHistoryFills(id, first, last, out); });
}

uint8_t SimTradeApi::DirectionOf(uint8_t type)
{
    // An opening and its closing type share a direction: type 11 opens a short and type 13 closes
    // it, both giving 2, so the close finds the position the opening created.
    switch (type) {
        case kOrderOpenLong:
        case kOrderCloseLong: return kDirLong;
        case kOrderOpenShort:
        case kOrderCloseShort: return kDirShort;
        // Unknown types land here together with stock orders, so a result of 0 does not show that
        // the type is valid; Reserve tests the type itself.
        default: return kDirStock;
    }
}

CString SimTradeApi::OrderTypeName(uint8_t type)
{
    switch (type) {
        case kOrderBuy: return CString(L"买入");
        case kOrderSell: return CString(L"卖出");
        case kOrderOpenLong: return CString(L"多头开仓");
        case kOrderOpenShort: return CString(L"空头开仓");
        case kOrderCloseLong: return CString(L"多头平仓");
        case kOrderCloseShort: return CString(L"空头平仓");
        default: return CString();
    }
}
