// The arithmetic of the position calculator, apart from its window.
#pragma once

#include <cstdint>
#include <optional>

struct PositionOpening {
    // Capital for the stock and the loss accepted on it, yuan.
    double stockCapital = 0;
    double stopLossAmount = 0;
    // Hands (of 100 shares) to open; empty when none can be opened.
    std::optional<int32_t> hands;
};

// Sizes a new position: the hands the stock's capital buys at the entry price, lowered to the
// hands whose fall to the stop-loss price loses the accepted amount.
PositionOpening CalcPositionOpening(double totalCapital, double sharePercent, double stopLossPercent, double entryPrice,
                                    double stopLossPrice);

// The hands of a holding to sell at `price` so that the remaining hands cost `target` a share;
// empty when the cost cannot be lowered so.
std::optional<int32_t> CalcPositionReduction(uint32_t handsHeld, double holdingCost, double target, double price);
