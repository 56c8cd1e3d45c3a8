// The paper-trading engine as its callers use it: one book, created by the first Init. Every
// operation returns 0 for success and 1 for failure (1 also before the first Init).
//
// The calling order: Init; OpenAccount; Transfer (kind 1) with the capital; then per trading day
// in date order: Settle (nothing before the first date), SetDate, UpdateQuote per symbol, orders
// and queries. One thread at a time.
#pragma once

#include "app/backtest/sim_trade_book.h"

#include <memory>
#include <vector>

class XSimTrade {
public:
    XSimTrade();
    virtual ~XSimTrade();
    XSimTrade(const XSimTrade&) = delete;
    XSimTrade& operator=(const XSimTrade&) = delete;

    // `futures`: the caller trades futures markets (kept; the rules follow the order types).
    // Init and PlaceOrder are the engine's refusals that callers must handle; a test's book may
    // refuse where this one never does.
    virtual int Init(uint8_t futures);
    int SetDate(const qen::xdate& date);
    int GetDate(qen::xdate& out) const;
    int Settle();
    int GetQuote(uint8_t market, const std::string& code, SimQuote& out) const;
    int OpenAccount(SimAccount& account);
    // Kind 1 deposit, 2 withdrawal.
    int Transfer(int32_t id, uint8_t kind, double amount);
    int GetMaxQty(int32_t id, uint8_t market, const std::string& code, float price, uint32_t& qty) const;
    int GetFund(int32_t id, SimFund& out, bool calculate) const;
    int GetPositions(int32_t id, uint8_t market, const std::string& code, std::vector<SimPosition>& out,
                     bool calculate) const;
    int GetFills(int32_t id, int32_t orderId, std::vector<SimFill>& out) const;
    // The dates are reserved: callers pass empty ones.
    int GetHistoryFills(int32_t id, const qen::xdate& first, const qen::xdate& last, std::vector<SimFill>& out) const;
    int GetEquity(int32_t id, std::vector<SimEquity>& out) const;
    int UpdateQuote(const SimQuote& quote);
    virtual int PlaceOrder(int32_t id, uint8_t market, const std::string& code, uint8_t type, uint8_t reason,
                           float price, uint32_t qty, int32_t& orderId);

    uint8_t IsFutures() const { return m_futures; }

private:
    std::unique_ptr<XSimTradeBook> m_book;
    uint8_t m_futures = 0;
};
