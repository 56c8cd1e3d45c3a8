/*
 * Keeps the highest value so far and measures each later one against it, in a single pass; profit
 * curves are first turned into equity values.
 */
#include "app/backtest/equity_drawdown.h"

#include <algorithm>
#include <cmath>

double LargestDrawdown(const std::vector<double>& equity)
{
    double peak = 0;
    double largest = 0;
    bool havePeak = false;
    for (const double value : equity) {
        if (!std::isfinite(value)) continue;
        if (!havePeak || value > peak) {
            peak = value;
            havePeak = true;
            continue;
        }
        if (peak > 0) largest = std::max(largest, (peak - value) / peak);
    }
    return largest;
}

double LargestDrawdownOfProfitCurve(const std::vector<double>& profitPercent)
{
    std::vector<double> equity;
    equity.reserve(profitPercent.size());
    // Profits of 20 and then -10 percent become 1.2 and 0.9, a drawdown of 0.25.
    for (const double p : profitPercent) equity.push_back(1 + p / 100);
    return LargestDrawdown(equity);
}
