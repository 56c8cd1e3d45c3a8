/*
 * Holds the fixed tables of market classes and rankings, and the lookups over them. A caller finds
 * a ranking by its place or by item and direction, finds a class by its id, and joins the two into
 * a block name. The lookups return pointers into static tables, which stay valid and must not be
 * freed.
 */
#include "app/shell/ranking_tables.h"

#include "base/common/xstr.h"

namespace {

const MarketClassRow kMarketClassRows[] = {
    {3107, "SHSZ.AS", 1}, {3101, "SH.AS", 2}, {3103, "SZ.AS", 1},  {3108, "SHSZ.BS", 1}, {3102, "SH.BS", 2},
    {3104, "SZ.BS", 1},   {3105, "SH.ND", 2}, {3106, "SZ.ND", 1},  {3110, "SZ.SME", 1},  {3112, "SZ.SUB", 1},
};

// Three columns are common to the sets; only the item of the fourth differs.
constexpr RankingColumnSet ColumnsEndingWith(std::int32_t item) {
    return {{{2, 0, 2, ""}, {3, 0, 2, ""}, {103, 0, 1, ""}, {item, 0, 1, ""}}};
}

const RankingColumnSet kSetA = ColumnsEndingWith(202);
const RankingColumnSet kSetB = ColumnsEndingWith(341);
const RankingColumnSet kSetC = ColumnsEndingWith(214);
const RankingColumnSet kSetD = ColumnsEndingWith(251);
const RankingColumnSet kSetE = ColumnsEndingWith(250);
const RankingColumnSet kSetF = ColumnsEndingWith(196);

}  // namespace

const std::span<const MarketClassRow> kMarketClasses{kMarketClassRows};

const MarketClassRow* FindMarketClass(std::int32_t class_id) {
    for (const MarketClassRow& r : kMarketClasses)
        if (r.code == class_id) return &r;
    return nullptr;
}

// The titles are converted at run time, so the table is a local static: another file's static
// initialiser may call this in whatever order the files are initialised.
const std::array<RankingRow, 9>& RankingRows() {
    static const std::array<RankingRow, 9> rows{{
        {202, kLargestFirst, XStr::UTF82GBK("今日涨幅排名"), &kSetA},
        {341, kLargestFirst, XStr::UTF82GBK("快速涨幅排名"), &kSetB},
        {250, kLargestFirst, XStr::UTF82GBK("今日委比正序排名"), &kSetE},
        {202, kSmallestFirst, XStr::UTF82GBK("今日跌幅排名"), &kSetA},
        {341, kSmallestFirst, XStr::UTF82GBK("快速跌幅排名"), &kSetB},
        {250, kSmallestFirst, XStr::UTF82GBK("今日委比负序排名"), &kSetE},
        {196, kLargestFirst, XStr::UTF82GBK("今日振幅排名"), &kSetF},
        {251, kLargestFirst, XStr::UTF82GBK("今日量比排名"), &kSetD},
        {216, kLargestFirst, XStr::UTF82GBK("今日成交额排名"), &kSetC},
    }};
    return rows;
}

// Built with the other tables before the program starts.
static const bool g_rankings_built = (RankingRows(), true);

const RankingRow* RankingAt(int n) {
    // The check comes before the cast, which would turn -1 into a huge index.
    if (n < 0 || n >= static_cast<int>(RankingRows().size())) return nullptr;
    return &RankingRows()[static_cast<std::size_t>(n)];
}

// The item alone is ambiguous: 202 with kLargestFirst finds the first row, with kSmallestFirst the
// fourth.
const RankingRow* FindRanking(std::uint16_t item, std::int32_t direction) {
    for (const RankingRow& r : RankingRows())
        if (r.item == item && r.direction == direction) return &r;
    return nullptr;
}

// The title is already in code page 936, so the name is too; class 3101 adds "SH.AS" after the
// closing brace.
std::string RankingBlockName(const RankingRow& ranking, const MarketClassRow& market_class) {
    return "{" + ranking.title + "}" + market_class.class_code;
}
