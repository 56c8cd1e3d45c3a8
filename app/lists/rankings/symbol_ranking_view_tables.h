// The fixed tables of the symbol ranking panel: the market segments a symbol is ranked in (by its
// section and whether it trades in Shanghai) with their items, and the block categories whose
// blocks are ranked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RankingSegments {
    std::vector<std::string> codes;  // "SHSZ.AS", then the exchange's own...
    std::vector<uint16_t> items;
};

// None for a section outside the table.
RankingSegments RankingSegmentsOf(uint16_t section, bool shanghai);
// The title of a segment code or an item (UTF-8); empty for an unknown one.
const char* SegmentTitle(const std::string& code);
const char* RankingItemTitle(uint16_t item);

struct BlockRankingRow {
    const char* category;  // UTF-8 block category name
    bool level2;
    const char* mark;      // UTF-8
    const char* code;
};

const std::vector<BlockRankingRow>& BlockRankingRows();
