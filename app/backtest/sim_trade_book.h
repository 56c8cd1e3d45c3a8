// The tables and rules of one paper-trading book: accounts with a fee rate, their cash and
// positions, the orders and fills of the trading day and of the days settled before, the last
// bar of every symbol and one total-asset record per account and settled day. All in memory;
// the caller moves the date, feeds quotes, places orders and settles (see XSimTrade).
#pragma once

#include "app/backtest/sim_matcher.h"
#include "app/backtest/sim_records.h"

#include <vector>

class XSimTradeBook {
public:
    // Empties every table and the date.
    void Reset();
    // False when the date is set and not earlier than `date`.
    bool SetDate(const qen::xdate& date);
    const qen::xdate& GetDate() const { return m_date; }
    void Settle();

    const SimQuote* FindQuote(uint8_t market, const std::string& code) const;
    void UpdateQuote(const SimQuote& quote);

    bool OpenAccount(SimAccount& account);
    bool Transfer(int32_t id, uint8_t kind, double amount);
    // False (quantity 0) when the available cash is negative; true with `qty` untouched when the
    // account is unknown.
    bool GetMaxQty(int32_t id, float price, uint32_t& qty) const;
    bool GetFund(int32_t id, SimFund& out, bool calculate) const;
    void GetPositions(int32_t id, uint8_t market, const std::string& code, std::vector<SimPosition>& out,
                      bool calculate) const;
    void GetFills(int32_t id, int32_t orderId, std::vector<SimFill>& out) const;
    void GetHistoryFills(int32_t id, std::vector<SimFill>& out) const;
    void GetEquity(int32_t id, std::vector<SimEquity>& out) const;
    bool PlaceOrder(int32_t id, uint8_t market, const std::string& code, uint8_t type, uint8_t reason, float price,
                    uint32_t qty, int32_t& orderId);

private:
    const SimAccount* FindAccount(int32_t id) const;
    SimFund* FindFund(int32_t id);
    const SimFund* FindFund(int32_t id) const;
    SimPosition* FindPosition(int32_t id, uint8_t market, const std::string& code, uint8_t direction);
    SimOrder* FindTodayOrder(int32_t orderId);
    bool Reserve(const SimOrder& order);
    void ApplyNewFills();
    void ApplyFill(const SimFill& fill);
    void ValuePosition(SimPosition& p) const;
    void ValueFund(SimFund& f) const;

    std::vector<SimAccount> m_accounts;
    std::vector<SimFund> m_funds;
    std::vector<SimEquity> m_equity;
    std::vector<SimPosition> m_positions;
    std::vector<SimFill> m_todayFills;
    std::vector<SimFill> m_historyFills;
    std::vector<SimOrder> m_todayOrders;
    std::vector<SimOrder> m_historyOrders;
    std::vector<SimQuote> m_quotes;
    XSimMatcher m_matcher;
    int32_t m_lastFillId = 0;
    qen::xdate m_date;
};
