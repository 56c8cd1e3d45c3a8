// The profit of one closed trade, as the account saw it: what the closing fill brought in less
// what the opening fill took out, both fees on the cost side.
#pragma once

#include "app/backtest/sim_records.h"

// A long (or stock) trade: (close amount - fee) - (open amount + fee). A short one (closing type
// 13): (open amount - fee) - (close amount + fee).
inline double ClosedTradeProfit(const SimFill& open, const SimFill& close)
{
    if (close.type == kOrderCloseShort) return (open.amount - open.fee) - (close.amount + close.fee);
    return (close.amount - close.fee) - (open.amount + open.fee);
}

// What the opening fill took out: the base of a trade's profit rate.
inline double OpeningOutlay(const SimFill& open) { return open.amount + open.fee; }
