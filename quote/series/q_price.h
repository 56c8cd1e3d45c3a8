// Prices compared at a symbol's price digits: every store decides "changed", "equal" and
// "valid" through these two, never by comparing floats directly.
#pragma once

#include <cstdint>

// The price scaled to an integer at the digits (9 and more count as 8), rounded half away
// from zero; 0 when the scaled value lies outside 32 bits. A price is valid when this is not 0.
int32_t price_to_int(uint8_t digits, float price);
// 1 when the first price is the larger at the digits, -1 when the smaller, 0 when equal.
int32_t price_compare(uint8_t digits, float first, float second);

inline bool price_is_valid(uint8_t digits, float price) { return price_to_int(digits, price) != 0; }
