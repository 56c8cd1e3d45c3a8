/*
 * Maps a symbol's section and exchange to the segment codes and item numbers it is ranked by, and
 * gives those codes and items their display titles. The segment codes built here are looked up in
 * the title table, so a code added in one place needs an entry in the other or its title comes out
 * empty. The block category rows are a separate constant list.
 */
#include "app/lists/rankings/symbol_ranking_view_tables.h"

#include <algorithm>
#include <map>

namespace {

bool among(uint16_t section, std::initializer_list<uint16_t> sections)
{
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

}  // namespace

RankingSegments RankingSegmentsOf(uint16_t section, bool shanghai)
{
    const std::vector<uint16_t> all_items{202, 341, 251, 250, 203}, no_turnover{202, 341, 251, 250};
    // Puts the segment over both exchanges first and the exchange's own second: "AS" gives SHSZ.AS
    // and SH.AS for Shanghai, SHSZ.AS and SZ.AS otherwise.
    const auto pair = [&](const std::string& kind) {
        return std::vector<std::string>{"SHSZ." + kind, (shanghai ? "SH." : "SZ.") + kind};
    };
    RankingSegments segments;
    if (among(section, {258, 514, 527, 261, 272})) {
        segments = {pair("AS"), all_items};
        // The assignment above replaces the codes, so the extra segment has to come after it:
        // section 261 outside Shanghai ends as SHSZ.AS, SZ.AS, SZ.SME.
        if (!shanghai && section == 261) segments.codes.push_back("SZ.SME");
        if (!shanghai && section == 272) segments.codes.push_back("SZ.SUB");
    } else if (among(section, {270, 524})) {
        segments = {pair("BS"), all_items};
    } else if (among(section, {263, 264, 265, 517, 518, 519})) {
        segments = {pair("ND"), no_turnover};
    } else if (among(section, {267, 520})) {
        segments = {pair("ETF"), no_turnover};
    }
    return segments;
}

const char* SegmentTitle(const std::string& code)
{
    static const std::map<std::string, const char*> titles{
        {"SHSZ.AS", "沪深A股排名"},   {"SH.AS", "上证A股排名"},   {"SZ.AS", "深证A股排名"},
        {"SZ.SME", "中小板排名"},     {"SZ.SUB", "创业板排名"},   {"SHSZ.BS", "沪深B股排名"},
        {"SH.BS", "上证B股排名"},     {"SZ.BS", "深证B股排名"},   {"SHSZ.ND", "沪深债券排名"},
        {"SH.ND", "上证债券排名"},    {"SZ.ND", "深证债券排名"},  {"SHSZ.ETF", "沪深ETF排名"},
        {"SH.ETF", "上证ETF排名"},    {"SZ.ETF", "深证ETF排名"},
    };
    const auto at = titles.find(code);
    return at == titles.end() ? "" : at->second;
}

const char* RankingItemTitle(uint16_t item)
{
    switch (item) {
        case 202: return "涨跌幅排名";
        case 341: return "涨速排名";
        case 251: return "量比排名";
        case 250: return "委比排名";
        case 203: return "换手率排名";
        default: return "";
    }
}

const std::vector<BlockRankingRow>& BlockRankingRows()
{
    static const std::vector<BlockRankingRow> rows{
        {"申万行业", false, "申1", "BI.SWHYL1"}, {"申万行业", true, "申2", "BI.SWHYL2"},
        {"QEN行业", false, "行", "BI.QENHY"},    {"区域板块", false, "区", "BI.DQ"},
        {"概念板块", false, "概", "BI.GN"},
    };
    return rows;
}
