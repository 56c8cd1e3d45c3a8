// The selection formula 均线金叉 computed apart from the program, over a stock's day closes: the
// journeys that screen the market check its result against this.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace journey {

// The formula's moving average at bar i; none before `days` bars.
inline std::optional<double> average_at(const std::vector<double>& closes, size_t i, int days)
{
    if (days <= 0 || i + 1 < static_cast<size_t>(days)) return std::nullopt;
    double sum = 0;
    for (size_t k = i + 1 - static_cast<size_t>(days); k <= i; ++k) sum += closes[k];
    return sum / days;
}

// Whether the short average crosses above the long one on one of the last `window` bars
// (SELECT(CROSS(MA(C,S),MA(C,L)))); none when a bar of the window is too close to call, the two
// averages equal within what float prices and another order of summing may differ by.
inline std::optional<bool> crosses_within(const std::vector<double>& closes, int short_days, int long_days, int window)
{
    constexpr double kTooClose = 1e-4;
    bool crossed = false;
    for (size_t back = 0; back < static_cast<size_t>(window) && back + 1 < closes.size(); ++back) {
        const size_t i = closes.size() - 1 - back;
        const auto fast = average_at(closes, i, short_days), slow = average_at(closes, i, long_days);
        const auto fast_before = average_at(closes, i - 1, short_days), slow_before = average_at(closes, i - 1, long_days);
        if (!fast || !slow || !fast_before || !slow_before) continue;
        if (std::fabs(*fast - *slow) < kTooClose || std::fabs(*fast_before - *slow_before) < kTooClose) return std::nullopt;
        crossed = crossed || (*fast > *slow && *fast_before <= *slow_before);
    }
    return crossed;
}

}  // namespace journey
