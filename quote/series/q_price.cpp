#include "quote/series/q_price.h"

namespace {

constexpr double powers_of_ten[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

}  // namespace

int32_t price_to_int(uint8_t digits, float price)
{
    const uint8_t d = digits >= 9 ? 8 : digits;
    const double sign = price < 0.0f ? -1.0 : 1.0;  // a NaN counts as not below 0
    const float scaled = static_cast<float>(static_cast<double>(price) * powers_of_ten[d] + sign * 0.5);
    // The negated test also turns a NaN away.
    if (!(scaled >= -2147483648.0f && scaled <= 2147483648.0f))
        return 0;
    if (scaled == 2147483648.0f)
        return 0;  // truncation would not fit 32 bits
    return static_cast<int32_t>(scaled);
}

int32_t price_compare(uint8_t digits, float first, float second)
{
    const int32_t a = price_to_int(digits, first);
    const int32_t b = price_to_int(digits, second);
    return a > b ? 1 : (a < b ? -1 : 0);
}
