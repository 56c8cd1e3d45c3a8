#include "tools/quote-server/price_rules.h"

#include <algorithm>
#include <cmath>

namespace quote_server {

namespace {

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

double daily_limit(const std::string& code, const std::string& name)
{
    for (const char* growth_board : {"300", "301", "688", "689"})
        if (starts_with(code, growth_board))
            return 0.20;
    if (starts_with(name, "ST") || starts_with(name, "*ST"))
        return 0.05;
    return 0.10;
}

double price_tick(int digits) { return std::pow(10.0, -std::clamp(digits, 0, 6)); }

day_move move_of(double previous_close, double price, const price_band& band)
{
    if (previous_close <= 0)
        return {};
    // Both prices stand on ticks: only the last bits of their rounding can part them.
    return {(price / previous_close - 1) * 100, price >= band.high * (1 - 1e-9)};
}

}  // namespace quote_server
