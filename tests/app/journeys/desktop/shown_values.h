// The numbers a list shows, read back from its cells' texts as a trader reads them: a sign, a
// percent mark and the units 万 and 亿 ("+2.65%", "-0.41", "12.3亿"); a cell without a value
// ("-", "--" or empty, a stock that has not traded) reads as none.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// A price as the lists and panels write it, with two decimals.
inline std::string price_text(double price)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

inline std::optional<double> shown_number(std::string text)
{
    double unit = 1;
    for (const auto& [mark, times] : {std::pair{std::string("万"), 1e4}, std::pair{std::string("亿"), 1e8}})
        if (text.size() > mark.size() && text.ends_with(mark)) {
            text.resize(text.size() - mark.size());
            unit = times;
        }
    std::string digits;
    for (char c : text)
        if (c != ',' && c != '%' && c != ' ') digits += c;
    if (digits.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    if (end == digits.c_str() || *end) return std::nullopt;
    return value * unit;
}

// Whether the values stand in the order, each beside the next (equal neighbours keep it);
// cells without a value are passed over.
inline bool in_order(const std::vector<std::string>& cells, bool descending)
{
    std::optional<double> before;
    for (const std::string& cell : cells) {
        const std::optional<double> value = shown_number(cell);
        if (!value) continue;
        if (before && (descending ? *value > *before : *value < *before)) return false;
        before = value;
    }
    return true;
}

}  // namespace desktop
