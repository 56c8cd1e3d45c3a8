// One process-wide paper-trading engine for the K-line training, created by Init and destroyed
// by Release, and the two tables of order types. Without an instance every forwarding operation
// returns 1 and GetDate gives the packed date 1, earlier than every real date. UI thread only.
#pragma once

#include "app/backtest/sim_trade.h"
#include "platform/win/cstring.h"

#include <memory>

class SimTradeApi {
public:
    static int Init(uint8_t futures);
    // Puts an engine the caller has already set up in place of the process-wide one, which goes:
    // a set-up that fails part-way then never empties the book in use.
    static void Install(std::unique_ptr<XSimTrade> engine);
    static void Release();
    static int OpenAccount(SimAccount& account);
    static int Transfer(int32_t id, uint8_t kind, double amount);
    static int PlaceOrder(int32_t id, uint8_t market, const std::string& code, uint8_t type, uint8_t reason,
                          float price, uint32_t qty, int32_t& orderId);
    static int GetMaxQty(int32_t id, uint8_t market, const std::string& code, float price, uint32_t& qty);
    static int SetDate(const qen::xdate& date);
    static int GetDate(qen::xdate& out);
    static int Settle();
    static int UpdateQuote(const SimQuote& quote);
    static int GetQuote(uint8_t market, const std::string& code, SimQuote& out);
    static int GetFund(int32_t id, SimFund& out, bool calculate);
    static int GetPositions(int32_t id, uint8_t market, const std::string& code, std::vector<SimPosition>& out,
                            bool calculate);
    static int GetFills(int32_t id, int32_t orderId, std::vector<SimFill>& out);
    static int GetHistoryFills(int32_t id, const qen::xdate& first, const qen::xdate& last, std::vector<SimFill>& out);

    // 1 for types 10 and 12 (long), 2 for 11 and 13 (short), 0 for every other type.
    static uint8_t DirectionOf(uint8_t type);
    // "买入", "卖出", "多头开仓", "空头开仓", "多头平仓", "空头平仓"; empty for other types.
    static CString OrderTypeName(uint8_t type);
};
