// The records of the simulated trading book: accounts, funds, positions, orders, fills, quotes
// and the daily equity. Texts are 8-bit text in code page 936; quantities are shares or
// contracts; order and fill prices are floats, amounts doubles.
#pragma once

#include "base/xdate.h"

#include <cstdint>
#include <string>

// Order types: 1 stock buy, 2 stock sell, 10 open long, 11 open short, 12 close long, 13 close short.
enum : uint8_t {
    kOrderBuy = 1,
    kOrderSell = 2,
    kOrderOpenLong = 10,
    kOrderOpenShort = 11,
    kOrderCloseLong = 12,
    kOrderCloseShort = 13,
};

// Order status.
enum : uint8_t {
    kOrderAccepted = 1,
    kOrderRejected = 2,
    kOrderPartFilled = 4,
    kOrderFilled = 5,
};

// Position directions.
enum : uint8_t { kDirStock = 0, kDirLong = 1, kDirShort = 2 };

// Types that spend cash, and types that give back a holding.
inline bool IsOpeningType(uint8_t type) { return type == kOrderBuy || type == kOrderOpenLong || type == kOrderOpenShort; }
inline bool IsClosingType(uint8_t type) { return type == kOrderSell || type == kOrderCloseLong || type == kOrderCloseShort; }

struct SimAccount {
    int32_t id = 0;
    float feeRate = 0;
};

struct SimFund {
    int32_t id = 0;
    double capital = 0;
    double cash = 0;
    double frozen = 0;
    double available = 0;
    // Valuation: filled only in copies handed out with calculation.
    double marketValue = 0;
    double totalAssets = 0;
    double profit = 0;
    double profitRatio = 0;
};

struct SimPosition {
    int32_t id = 0;
    uint8_t market = 0;
    std::string code;
    uint8_t direction = kDirStock;
    uint32_t held = 0;
    uint32_t boughtToday = 0;
    uint32_t soldToday = 0;
    uint32_t frozenQty = 0;
    // Futures: the average price of the open contracts; 0 for stocks.
    double openPrice = 0;
    double cost = 0;
    uint32_t sellable = 0;
    double costPrice = 0;
    // Valuation: filled only in copies handed out with calculation.
    float lastPrice = 0;
    double marketValue = 0;

    uint32_t Current() const { return held + boughtToday - soldToday; }
};

struct SimOrder {
    int32_t id = 0;
    uint8_t market = 0;
    std::string code;
    qen::xdatetime time;
    uint8_t type = 0;
    uint8_t reason = 0;
    uint8_t status = 0;
    float price = 0;
    uint32_t quantity = 0;
    int32_t orderId = 0;
    uint32_t filled = 0;
};

struct SimFill {
    int32_t id = 0;
    uint8_t market = 0;
    std::string code;
    qen::xdatetime time;
    uint8_t type = 0;
    uint8_t reason = 0;
    float price = 0;
    uint32_t quantity = 0;
    int32_t fillId = 0;
    int32_t orderId = 0;
    double amount = 0;
    double fee = 0;
};

struct SimQuote {
    uint8_t market = 0;
    std::string code;
    std::string name;
    qen::xdatetime time;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
};

struct SimEquity {
    int32_t id = 0;
    qen::xdate date;
    double totalAssets = 0;
};
