// The fixed parts of the integrated ranking board: its nine rankings, the market categories
// it shows, the block that holds each ranking's symbols, and the reading of a ranking answer.
#pragma once

#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "modules/block/block_info.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ranking_board {

constexpr int kListCount = 9;
constexpr int kOrderDescending = 2, kOrderAscending = 1;

struct BoardList {
    const char* title;  // UTF-8
    uint16_t item;      // the ranking item
    int order;          // kOrderDescending or kOrderAscending
    uint16_t shown;     // the item of the fourth column
};
const std::array<BoardList, kListCount>& Lists();

struct BoardCategory {
    int command;
    const char* code;  // sent to the server and used in the block names
    uint8_t market;    // whose settlement date the rankings are asked for
};
// The category of a command; null for a command without one.
const BoardCategory* FindCategory(int command);

// The block of list n in the category: "{title}code" in the category "BlockRankingTop".
block_info ListBlock(int list, const BoardCategory& category);

// The index of the list that shows a ranking answer of the item and order flag; -1 for none.
int ListOfAnswer(uint16_t item, bool descending);

// The symbols of a ranking answer in record order (market from item 1, code from item 2);
// none when the answer cannot be read (not a record set, or without those two items).
std::vector<symbol_info> ReadRankingSymbols(const qen::rs::recordset& rs);

// x(i) = length / 3 * i truncated, for i = 0 to 3.
std::array<int, 4> GridEdges(int length);

// Asks the server for a ranking; tests replace it to see the requests.
using RankingRequest = std::function<void(const std::string& category, uint16_t item, const qen::xdate& date,
                                          uint32_t count, bool descending)>;
RankingRequest& RankingRequester();

}  // namespace ranking_board
