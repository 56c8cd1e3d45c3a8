// The key of almost every data call: a market byte and the symbol's code as 8-bit (GBK) text.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

struct symbol_info {
    uint8_t market = 0;
    std::string code;

    // By market byte, then by code compared byte by byte.
    friend bool operator==(const symbol_info&, const symbol_info&) = default;
    friend std::strong_ordering operator<=>(const symbol_info& a, const symbol_info& b) {
        if (auto c = a.market <=> b.market; c != 0) return c;
        const int r = a.code.compare(b.code);
        return r < 0 ? std::strong_ordering::less
                     : (r > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }
};
