// Prices compared at a symbol's price digits: every store decides "changed", "equal" and
// "valid" through these two, never by comparing floats directly. Inline: a push asks them a
// dozen times.
#pragma once

#include <cstdint>

namespace q_price_detail {
inline constexpr double powers_of_ten[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
}  // namespace q_price_detail

// The price scaled to an integer at the digits (9 and more count as 8), rounded half away
// from zero; 0 when the scaled value lies outside 32 bits. A price is valid when this is not 0.
inline int32_t price_to_int(uint8_t digits, float price)
{
    const uint8_t d = digits >= 9 ? 8 : digits;
    const double sign = price < 0.0f ? -1.0 : 1.0;  // a NaN counts as not below 0
    const float scaled =
        static_cast<float>(static_cast<double>(price) * q_price_detail::powers_of_ten[d] + sign * 0.5);
    // The negated test also turns a NaN away.
    if (!(scaled >= -2147483648.0f && scaled <= 2147483648.0f))
        return 0;
    if (scaled == 2147483648.0f)
        return 0;  // truncation would not fit 32 bits
    return static_cast<int32_t>(scaled);
}

// 1 when the first price is the larger at the digits, -1 when the smaller, 0 when equal.
inline int32_t price_compare(uint8_t digits, float first, float second)
{
    const int32_t a = price_to_int(digits, first);
    const int32_t b = price_to_int(digits, second);
    return a > b ? 1 : (a < b ? -1 : 0);
}

inline bool price_is_valid(uint8_t digits, float price) { return price_to_int(digits, price) != 0; }
