/*
 * Builds the tab list for one symbol by collecting captions with their page numbers. The order
 * matters: CRelatedSymbolsView falls back to the first entry when its current page is gone, so the
 * constituents or related indexes entry, present for every symbol, comes first.
 */
#include "app/lists/blocks/related_catalogue.h"

#include "app/lists/quote/quote_list_source.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

// Captions and category names are handled in code page 936, so literals are converted before they
// are stored or compared.
std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// Categories whose blocks are no relation of their members.
bool IsExcludedCategory(const std::string& category)
{
    static const std::string excluded[] = {Gbk("统计指数"), Gbk("置顶商品"), "BlockRankingTop"};
    return std::find(std::begin(excluded), std::end(excluded), category) != std::end(excluded);
}

// Both ends count: 10001 and 15000 pass, 10000 and 15001 do not.
bool IsBlockPage(int page) { return page >= 10001 && page <= 15000; }

}  // namespace

std::vector<RelatedTab> BuildRelatedCatalogue(const symbol_info& symbol)
{
    std::vector<RelatedTab> tabs;
    if (QuoApi::SymbolIsIndex(symbol)) {
        const block_info own = BlockApi::GetBlockInfoByIndex(symbol);
        // An index with no block of its own, or whose block has no page, gives 0 here and falls
        // back to the general constituents page.
        const int page = own.category.empty() && own.name.empty() ? 0 : GetBlockCmdId(own);
        tabs.push_back({Gbk("成份股"), page != 0 ? page : CQuoteListSource::kConstituentsPage});
    } else {
        tabs.push_back({Gbk("关联指数"), CQuoteListSource::kRelatedIndexesPage});
    }
    auto& symbols = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
    if (symbols.IsSelfSymbol(symbol, 0)) {
        const std::string self = Gbk("自选股");
        tabs.push_back({self, GetBlockCmdId(block_info(self, self))});
    }
    std::vector<block_info> blocks;
    BlockApi::GetSystemBlockListOfSymbol(symbol, blocks);
    for (const block_info& block : blocks) {
        if (IsExcludedCategory(block.category)) continue;
        const int page = GetBlockCmdId(block);
        if (IsBlockPage(page)) tabs.push_back({block.name, page});
    }
    return tabs;
}
