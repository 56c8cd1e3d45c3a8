/*
 * Decides which rows and categories a symbol picker offers and turns a chosen row into its
 * symbols. BuildRangeItems gives each row a numeric kind, and RangeSymbols later uses that number
 * alone to pick the source: the quote API for markets and sections, the symbol manager for the
 * rest. Block members come from the block store instead. Names are written here as UTF-8 and
 * converted to GBK, the encoding that the category names are compared in.
 */
#include "app/blocks/dialogs/symbol_ranges.h"

#include "app/config/sys_config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

constexpr uint8_t kAllStatuses = 15;
// The section of market 2 that holds the block indexes.
constexpr int kBlockIndexSection = 523;

// Converts each candidate to GBK before comparing; comparing the UTF-8 literal directly would not
// match a Chinese name.
bool IsOneOf(const std::string& gbk, std::initializer_list<const char*> utf8_names)
{
    return std::any_of(utf8_names.begin(), utf8_names.end(),
                       [&gbk](const char* name) { return XStr::UTF82GBK(name) == gbk; });
}

}  // namespace

// With stocks, {"置顶商品", "申万行业"} becomes {"申万行业", "申万二级行业"}; for kProductWithoutStocks the same
// input gives an empty list, since the second filter skips the parent before its child can be
// added.
std::vector<std::string> PickerCategories(const std::vector<std::string>& categories, int product_kind)
{
    std::vector<std::string> out;
    for (const std::string& c : categories) {
        if (c == "BlockRankingTop" || IsOneOf(c, {"置顶商品"}))
            continue;
        if (product_kind == CSysConfig::kProductWithoutStocks &&
            !IsOneOf(c, {"自选股", "自选板块", "临时选股", "云选股", "云盯盘筛选", "自定义组合商品"}))
            continue;
        out.push_back(c);
        // The level-2 industries, a tab of their own, follow their parents'.
        if (IsOneOf(c, {"申万行业"}))
            out.push_back(XStr::UTF82GBK("申万二级行业"));
    }
    return out;
}

std::vector<SymbolRangeItem> BuildRangeItems()
{
    struct Row {
        uint16_t kind;
        const char* name;
    };
    std::vector<SymbolRangeItem> items;
    const auto add = [&items](uint16_t kind, const char* name) { items.push_back({kind, XStr::UTF82GBK(name)}); };
    if (QuoApi::MarketExist(2)) {
        // Only the first entry spells out Row: it fixes the element type of the braced list, and
        // the others convert to it.
        for (const Row r : {Row{1215, "上证A股"}, {1217, "上证B股"}, {1216, "深证A股"}, {1218, "深证B股"},
                            {1239, "北证A股"}, {1204, "沪深A股"}, {1205, "沪深B股"}, {1238, "沪深京A股"},
                            {1219, "沪指"}, {1220, "深指"}, {1209, "中小板"}, {1210, "创业"}, {1208, "科创板"},
                            {1207, "风险"}, {1206, "ETF"}, {1235, "沪深可转债"}, {1240, "公募REITs"}})
            add(r.kind, r.name);
        // This kind is looked up at run time, so unlike the fixed numbers around it, it follows
        // the command id given to the section.
        add(static_cast<uint16_t>(GetSectionCmdId(kBlockIndexSection)), "板块指数");
        add(1232, "QEN行业指数");
        add(1236, "申万行业指数");
    }
    // The futures exchanges are listed even when not loaded: their lists are then empty.
    for (const Row r : {Row{8, "中金所期货"}, {7, "郑州商品"}, {6, "大连商品"}, {5, "上海商品"}, {9, "能源中心"},
                        {11, "广州商品"}})
        add(r.kind, r.name);
    if (QuoApi::MarketExist(16))
        add(16, "数字货币");
    return items;
}

// By the row's value alone: a market, a section id, else a list page or section command id.
std::vector<symbol_info> RangeSymbols(const SymbolRangeItem& range)
{
    std::vector<symbol_info> symbols;
    switch (range.kind) {
        // These kinds are market numbers below 256, so the cast to uint8_t loses nothing. A new
        // market row in BuildRangeItems needs its number here too, or it would be looked up as a
        // symbol manager list.
        case 5: case 6: case 7: case 8: case 9: case 11: case 16:
            QuoApi::GetMarketSymbolInfoVector(symbols, static_cast<uint8_t>(range.kind), kAllStatuses);
            break;
        case 1: case 2: case 3: case 4: case 10:
            QuoApi::GetSectionSymbolInfoVector(symbols, range.kind, kAllStatuses);
            break;
        default:
            boost::serialization::singleton<CSymbolManager>::get_mutable_instance().GetSymbolList(range.kind, symbols);
            break;
    }
    return symbols;
}

std::vector<symbol_info> BlockSymbols(const block_info& block)
{
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(block, members);
    return members;
}
