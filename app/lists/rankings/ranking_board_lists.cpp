/*
 * Holds the fixed tables of the ranking board and the small functions that tie a ranking to its
 * place on the board. A command leads through FindCategory to a category, whose code and a list's
 * title make up the name of the block for that list. An answer goes the other way: ListOfAnswer
 * finds the list from item and order, and ReadRankingSymbols extracts the members. The position in
 * Lists() is the list number throughout, so reordering the table moves lists on the grid.
 */
#include "app/lists/rankings/ranking_board_lists.h"

#include "base/common/xstr.h"
#include "dmc/NetApi.h"

#include <algorithm>

namespace ranking_board {

const std::array<BoardList, kListCount>& Lists()
{
    // List 8 is ranked by the amount of the day (216) and shows its single-precision twin (214).
    static const std::array<BoardList, kListCount> lists = {{
        {"今日涨幅排名", 202, kOrderDescending, 202},
        {"快速涨幅排名", 341, kOrderDescending, 341},
        {"今日委比正序排名", 250, kOrderDescending, 250},
        {"今日跌幅排名", 202, kOrderAscending, 202},
        {"快速跌幅排名", 341, kOrderAscending, 341},
        {"今日委比负序排名", 250, kOrderAscending, 250},
        {"今日振幅排名", 196, kOrderDescending, 196},
        {"今日量比排名", 251, kOrderDescending, 251},
        {"今日成交额排名", 216, kOrderDescending, 214},
    }};
    return lists;
}

// The returned pointer refers to a static table, so it stays valid and must not be freed.
const BoardCategory* FindCategory(int command)
{
    static const BoardCategory categories[] = {
        {3107, "SHSZ.AS", 1}, {3101, "SH.AS", 2}, {3103, "SZ.AS", 1},  {3108, "SHSZ.BS", 1}, {3102, "SH.BS", 2},
        {3104, "SZ.BS", 1},   {3105, "SH.ND", 2}, {3106, "SZ.ND", 1},  {3110, "SZ.SME", 1},  {3112, "SZ.SUB", 1},
    };
    const auto it = std::find_if(std::begin(categories), std::end(categories),
                                 [command](const BoardCategory& c) { return c.command == command; });
    return it == std::end(categories) ? nullptr : it;
}

block_info ListBlock(int list, const BoardCategory& category)
{
    // The title is converted to GBK before it is joined with the code, so both the title and the
    // category tell the blocks apart.
    const std::string name = "{" + XStr::UTF82GBK(Lists()[static_cast<size_t>(list)].title) + "}" + category.code;
    return block_info("BlockRankingTop", name);
}

// Item and order are compared together because 202, 341 and 250 each occur twice. Item 202 gives
// list 0 when descending and list 3 when ascending; item 196 ascending gives -1.
int ListOfAnswer(uint16_t item, bool descending)
{
    const int order = descending ? kOrderDescending : kOrderAscending;
    for (int n = 0; n < kListCount; ++n) {
        const BoardList& list = Lists()[static_cast<size_t>(n)];
        if (list.item == item && list.order == order) return n;
    }
    return -1;
}

std::vector<symbol_info> ReadRankingSymbols(const qen::rs::recordset& rs)
{
    std::vector<symbol_info> symbols;
    if (!rs.is_valid()) return symbols;
    // Field positions are resolved once for the whole answer, and a missing field ends the reading
    // before any row is touched.
    const int market = rs.get_fieldinfo_pos(1), code = rs.get_fieldinfo_pos(2);
    if (market < 0 || code < 0) return symbols;
    for (int row = 0; row < static_cast<int>(rs.get_reccount()); ++row) {
        symbol_info symbol;
        rs.get_field(row, market).get(symbol.market);
        rs.get_field(row, code).get(symbol.code);
        symbols.push_back(symbol);
    }
    return symbols;
}

std::array<int, 4> GridEdges(int length)
{
    std::array<int, 4> edges{};
    // Each edge is computed from the full length, so rounding does not add up and the last edge
    // equals the length: 1000 gives 0, 333, 666 and 1000.
    for (int i = 0; i < 4; ++i) edges[static_cast<size_t>(i)] = static_cast<int>(length / 3.0 * i);
    return edges;
}

// The reference is to the stored function itself, so assigning to it redirects later requests that
// go through it.
RankingRequest& RankingRequester()
{
    static RankingRequest request = [](const std::string& category, uint16_t item, const qen::xdate& date,
                                       uint32_t count, bool descending) {
        NetApi::RequestBlockRankingTop(category, item, date, count, descending);
    };
    return request;
}

}  // namespace ranking_board
