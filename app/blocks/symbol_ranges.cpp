/*
 * Supplies the symbol picker with its category tabs, the rows of its first tab and the symbols
 * behind a row or block. BuildRangeItems marks each row as market or section, and RangeSymbols
 * relies on that mark to choose the query. The Chinese literals here are UTF-8 and are converted
 * to code page 936 before they are compared or stored.
 */
#include "app/blocks/symbol_ranges.h"

#include "app/config/sys_config.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

#include <algorithm>

namespace {

constexpr uint8_t kAllStatuses = 15;

bool IsOneOf(const std::string& gbk, std::initializer_list<const char*> utf8_names)
{
    return std::any_of(utf8_names.begin(), utf8_names.end(),
                       [&gbk](const char* name) { return XStr::UTF82GBK(name) == gbk; });
}

}  // namespace

// Keeps the order of the input. The level-2 industry tab is added without being looked up in the
// input, and only when its parent has passed both filters.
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
    std::vector<SymbolRangeItem> items;
    std::vector<section_t> sections;
    QuoApi::GetSectionVector(sections);
    for (const section_t& s : sections)
        items.push_back({s.id, s.name, false});
    struct market_row {
        uint8_t market;
        const char* name;
    };
    // The futures exchanges are listed even when not loaded: their lists are then empty.
    for (const market_row m : {market_row{8, "中金所期货"}, {7, "郑州商品"}, {6, "大连商品"}, {5, "上海商品"},
                               {9, "能源中心"}, {11, "广州商品"}})
        items.push_back({m.market, XStr::UTF82GBK(m.name), true});
    if (QuoApi::MarketExist(16))
        items.push_back({16, XStr::UTF82GBK("数字货币"), true});
    return items;
}

std::vector<symbol_info> RangeSymbols(const SymbolRangeItem& range)
{
    std::vector<symbol_info> symbols;
    // Market and section ids share the field kind, so the number alone says nothing: 8 with the
    // flag set is a whole exchange, without it the section numbered 8.
    if (range.market)
        QuoApi::GetMarketSymbolInfoVector(symbols, static_cast<uint8_t>(range.kind), kAllStatuses);
    else
        QuoApi::GetSectionSymbolInfoVector(symbols, range.kind, kAllStatuses);
    return symbols;
}

std::vector<symbol_info> BlockSymbols(const block_info& block)
{
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(block, members);
    return members;
}
