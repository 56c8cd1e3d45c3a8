/*
 * Pure calculations on hands of 100 shares, with an empty result where no usable count exists.
 */
#include "app/backtest/dialogs/position_calc.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kEpsilon = 0.00001;
constexpr double kMaxHands = std::numeric_limits<int32_t>::max();
}  // namespace

PositionOpening CalcPositionOpening(double totalCapital, double sharePercent, double stopLossPercent, double entryPrice,
                                    double stopLossPrice)
{
    PositionOpening out;
    out.stockCapital = totalCapital * sharePercent / 100;
    out.stopLossAmount = stopLossPercent * out.stockCapital / 100;
    // With a capital of 100000, a share of 20, a loss of 5, entry at 10 and stop at 9, the stock
    // gets 20000, which buys 20 hands. The accepted loss of 1000 at 1 a share allows 10, so the
    // answer is 10.
    double hands = entryPrice > 0 ? out.stockCapital / entryPrice / 100 : 0;
    if (std::fabs(entryPrice - stopLossPrice) > kEpsilon) {
        const double byRisk = out.stopLossAmount / (entryPrice - stopLossPrice) / 100;
        // A stop above the entry makes byRisk negative, which ends in no hands.
        if (byRisk != 0 && !(byRisk > hands)) hands = byRisk;
    }
    const double whole = std::trunc(hands);
    // A count beyond what the answer can hold is no answer either (and NaN compares false).
    if (whole > 0 && whole <= kMaxHands) out.hands = static_cast<int32_t>(whole);
    return out;
}

std::optional<int32_t> CalcPositionReduction(uint32_t handsHeld, double holdingCost, double target, double price)
{
    if (!(target < price) || !(target < holdingCost)) return std::nullopt;
    double hands = 0;
    if (price - target > kEpsilon) {
        // Ten hands at 12, target 11, price 14: 10 / 3 is 3.33, rounded up to 4 so that the
        // remaining cost does not exceed the target.
        const double x = (holdingCost - target) * handsHeld / (price - target);
        hands = std::trunc(x);
        if (hands < x) hands += 1;
    }
    if (!(hands <= handsHeld) || hands > kMaxHands) return std::nullopt;
    return static_cast<int32_t>(hands);
}
