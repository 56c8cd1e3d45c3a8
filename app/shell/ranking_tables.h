// The integrated ranking board's fixed tables: the market classes it can show, and its nine
// top-20 rankings, each with the four columns of its list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct MarketClassRow {
    std::int32_t code;  // the class id
    const char* class_code;
    std::uint8_t market;
};

struct RankingColumnRow {
    std::int32_t item;
    std::int32_t width;  // 0: an equal share of the width the fixed columns leave
    std::uint16_t format;
    const char* text;
};

using RankingColumnSet = std::array<RankingColumnRow, 4>;

enum RankingDirection : std::int32_t { kSmallestFirst = 1, kLargestFirst = 2 };

struct RankingRow {
    std::uint16_t item;
    std::int32_t direction;
    std::string title;  // code page 936
    const RankingColumnSet* columns;
};

extern const std::span<const MarketClassRow> kMarketClasses;

const MarketClassRow* FindMarketClass(std::int32_t class_id);
// The nine rankings in the order of the board's lists.
const std::array<RankingRow, 9>& RankingRows();
// Ranking n (0 to 8), null outside.
const RankingRow* RankingAt(int n);
// The ranking a result of the item in the order belongs to; null when none asked for it.
const RankingRow* FindRanking(std::uint16_t item, std::int32_t direction);
// The name of the block that holds a ranking's result for a class: "{title}class".
std::string RankingBlockName(const RankingRow& ranking, const MarketClassRow& market_class);
