/*
 * Builds the tree of selectable ranges and turns checked nodes into a list of symbols without
 * repeats. Build asks a SigRangeSource which markets, categories and blocks exist and gives each
 * selectable node an item number that encodes its kind and its position in a list. Resolve decodes
 * those numbers against m_pages and m_blocks, so it needs the tree of the last Build. Checked
 * nodes travel as vectors of bool parallel to Nodes(), which DefaultRange and Restore produce and
 * Save and Resolve consume; they fit only the tree they were made for.
 */
#include "app/alerts/sig_range_tree.h"

#include "app/config/config.h"
#include "app/shell/symbol_manager.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <iterator>
#include <span>

namespace {

// An item number is one of these bases plus a position in the matching list: 30002 is entry 2 of
// kFuturesList, the one of kind 6. The bases lie 10000 apart, so a list must stay within 10000
// entries or its numbers run into the next range.
constexpr int32_t kPageEntries = 10000, kBlocks = 20000, kFutures = 30000, kBlockIndexes = 40000, kDigital = 50000;
constexpr uint8_t kStockMarket = 2, kDigitalMarket = 16, kAllStatuses = 15;

// The fixed lists (code page 936).
// The section list of the monitor's and the signal screening's trees.
const SigRangeEntry kPageList[] = {
    {"\xC9\xCF\xD6\xA4\x41\xB9\xC9", 1215},          // 上证A股
    {"\xC9\xEE\xD6\xA4\x41\xB9\xC9", 1216},          // 深证A股
    {"\xB1\xB1\xD6\xA4\x41\xB9\xC9", 1239},          // 北证A股
    {"\xBB\xA6\xC9\xEE\x41\xB9\xC9", 1204},          // 沪深A股
    {"\xBB\xA6\xC9\xEE\xBE\xA9\x41\xB9\xC9", 1238},  // 沪深京A股
    {"\xBB\xA6\xC9\xEE\xD6\xB8\xCA\xFD", 1214},      // 沪深指数
    {"\xD6\xD0\xD0\xA1\xB0\xE5", 1209},              // 中小板
    {"\xB4\xB4\xD2\xB5", 1210},                      // 创业
    {"\xBF\xC6\xB4\xB4\xB0\xE5", 1208},              // 科创板
    {"\xB7\xE7\xCF\xD5", 1207},                      // 风险
};
// The condition screening's sections: the B shares too.
const SigRangeEntry kFullPageList[] = {
    {"\xC9\xCF\xD6\xA4\x41\xB9\xC9", 1215},          // 上证A股
    {"\xC9\xCF\xD6\xA4\x42\xB9\xC9", 1217},          // 上证B股
    {"\xC9\xEE\xD6\xA4\x41\xB9\xC9", 1216},          // 深证A股
    {"\xC9\xEE\xD6\xA4\x42\xB9\xC9", 1218},          // 深证B股
    {"\xB1\xB1\xD6\xA4\x41\xB9\xC9", 1239},          // 北证A股
    {"\xBB\xA6\xC9\xEE\x41\xB9\xC9", 1204},          // 沪深A股
    {"\xBB\xA6\xC9\xEE\x42\xB9\xC9", 1205},          // 沪深B股
    {"\xBB\xA6\xC9\xEE\xBE\xA9\x41\xB9\xC9", 1238},  // 沪深京A股
    {"\xBB\xA6\xC9\xEE\xD6\xB8\xCA\xFD", 1214},      // 沪深指数
    {"\xD6\xD0\xD0\xA1\xB0\xE5", 1209},              // 中小板
    {"\xB4\xB4\xD2\xB5", 1210},                      // 创业
    {"\xBF\xC6\xB4\xB4\xB0\xE5", 1208},              // 科创板
    {"\xB7\xE7\xCF\xD5", 1207},                      // 风险
};
// The sections "默认范围" ticks: 上证A股, 深证A股, 中小板, 创业.
constexpr int kDefaultPages[] = {1215, 1216, 1209, 1210};
// Here the kind is a market number, which Resolve hands to MarketSymbols. The order of entries
// matters, because positions go into the item numbers of saved selections.
const SigRangeEntry kFuturesList[] = {
    {"\xD6\xD0\xBD\xF0\xCB\xF9\xC6\xDA\xBB\xF5", 8},  // 中金所期货
    {"\xD6\xA3\xD6\xDD\xC9\xCC\xC6\xB7", 7},          // 郑州商品
    {"\xB4\xF3\xC1\xAC\xC9\xCC\xC6\xB7", 6},          // 大连商品
    {"\xC9\xCF\xBA\xA3\xC9\xCC\xC6\xB7", 5},          // 上海商品
    {"\xC4\xDC\xD4\xB4\xD6\xD0\xD0\xC4", 9},          // 能源中心
    {"\xB9\xE3\xD6\xDD\xC9\xCC\xC6\xB7", 11},         // 广州商品
};
// Each name is also the category Resolve passes to Blocks, so it must match the source's category
// text byte for byte.
const SigRangeEntry kIndexList[] = {
    {"QEN\xD0\xD0\xD2\xB5", 1232},          // QEN行业
    {"\xC9\xEA\xCD\xF2\xD0\xD0\xD2\xB5", 1236},  // 申万行业
    {"\xC7\xF8\xD3\xF2\xB0\xE5\xBF\xE9", 1211},  // 区域板块
    {"\xD0\xD0\xD2\xB5\xB0\xE5\xBF\xE9", 1212},  // 行业板块
    {"\xB8\xC5\xC4\xEE\xB0\xE5\xBF\xE9", 1213},  // 概念板块
};

const char* const kPageRoot = "\xBB\xA6\xC9\xEE\xB7\xD6\xC0\xE0";   // 沪深分类
const char* const kIndexRoot = "\xB0\xE5\xBF\xE9\xD6\xB8\xCA\xFD";  // 板块指数
const char* const kFuturesRoot = "\xD6\xD0\xB9\xFA\xC6\xDA\xBB\xF5";  // 中国期货
// Serves as both the node's text and its range name, so changing it breaks the link to selections
// saved by name.
const char* const kDigitalRoot = "\xCA\xFD\xD7\xD6\xBB\xF5\xB1\xD2";  // 数字货币
// Categories never shown: 统计指数, 置顶商品 and the ranking's own.
const char* const kHiddenCategories[] = {"\xCD\xB3\xBC\xC6\xD6\xB8\xCA\xFD", "\xD6\xC3\xB6\xA5\xC9\xCC\xC6\xB7",
                                         "BlockRankingTop"};

// Turns an item number into a list position, or -1 when it lies outside the list. For the six
// futures entries, 30005 gives 5 and 30006 gives -1. Numbers of other kinds are harmless input: 0
// against base 10000 is negative, and 20000 gives 10000, beyond the section lists.
int32_t IndexIn(int32_t item_number, int32_t base, std::span<const SigRangeEntry> list)
{
    const int32_t index = item_number - base;
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? index : -1;
}

}  // namespace

const SigRangeSource& SigRangeSource::Live()
{
    // Constructed on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const SigRangeSource live;
    return live;
}

bool SigRangeSource::MarketExist(uint8_t market) const { return QuoApi::MarketExist(market); }

bool SigRangeSource::UserListsOnly() const
{
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetSysConfig().Product ==
           CSysConfig::kProductWithoutStocks;
}

std::vector<std::string> SigRangeSource::Categories() const
{
    // The block and quote calls fill an output vector; here and in the readers below, one that is
    // left untouched comes back as an empty list.
    std::vector<std::string> out;
    BlockApi::GetCategoryList(out);
    return out;
}

std::vector<block_info> SigRangeSource::Blocks(const std::string& category, bool with_children) const
{
    std::vector<block_info> out;
    BlockApi::GetBlockList(category, out, with_children);
    return out;
}

std::vector<block_info> SigRangeSource::Children(const block_info& block) const
{
    std::vector<block_info> out;
    BlockApi::GetBlockChildren(block, out);
    return out;
}

std::vector<symbol_info> SigRangeSource::Members(const block_info& block) const
{
    std::vector<symbol_info> out;
    BlockApi::GetMemberList(block, out);
    return out;
}

symbol_info SigRangeSource::BlockIndex(const block_info& block) const { return BlockApi::GetBlockIndex(block); }

std::vector<symbol_info> SigRangeSource::PageSymbols(int page) const
{
    std::vector<symbol_info> out;
    boost::serialization::singleton<CSymbolManager>::get_mutable_instance().GetSymbolList(page, out);
    return out;
}

std::vector<symbol_info> SigRangeSource::MarketSymbols(uint8_t market) const
{
    std::vector<symbol_info> out;
    QuoApi::GetMarketSymbolInfoVector(out, market, kAllStatuses);
    return out;
}

bool IsUserBlockCategory(const std::string& category)
{
    // The comparison is by bytes in code page 936, so a category in another encoding would never
    // match. The set is built once, on the first call.
    static const std::set<std::string> user = {
        "\xD7\xD4\xD1\xA1\xB9\xC9",                  // 自选股
        "\xD7\xD4\xD1\xA1\xB0\xE5\xBF\xE9",        // 自选板块
        "\xC1\xD9\xCA\xB1\xD1\xA1\xB9\xC9",        // 临时选股
        "\xD4\xC6\xD1\xA1\xB9\xC9",                  // 云选股
        "\xD4\xC6\xB6\xA2\xC5\xCC\xC9\xB8\xD1\xA1",  // 云盯盘筛选
        "\xD7\xD4\xB6\xA8\xD2\xE5\xD7\xE9\xBA\xCF\xC9\xCC\xC6\xB7",  // 自定义组合商品
    };
    return user.count(category) != 0;
}

bool IsStockBlockCategory(const std::string& category)
{
    static const std::set<std::string> stock = {
        "\xC7\xF8\xD3\xF2\xB0\xE5\xBF\xE9",  // 区域板块
        "\xD0\xD0\xD2\xB5\xB0\xE5\xBF\xE9",  // 行业板块
        "\xB8\xC5\xC4\xEE\xB0\xE5\xBF\xE9",  // 概念板块
        "\xCD\xB3\xBC\xC6\xD6\xB8\xCA\xFD",  // 统计指数
        "QEN\xD0\xD0\xD2\xB5",               // QEN行业
        "\xC9\xEA\xCD\xF2\xD0\xD0\xD2\xB5",  // 申万行业
        "\xD6\xB8\xCA\xFD\xB3\xC9\xB7\xDD",  // 指数成份
    };
    return stock.count(category) != 0;
}

// Returns an index rather than a reference, because a later push_back may move the nodes. The
// parent must already have been added, which keeps every parent index below that of its children.
int SigRangeTree::Add(int parent, std::string text, int32_t item_number, std::string range_name)
{
    m_nodes.push_back({parent, std::move(text), item_number, std::move(range_name), false});
    return static_cast<int>(m_nodes.size()) - 1;
}

void SigRangeTree::Build(const SigRangeSource& source, SigRangeShape shape)
{
    // Nodes and blocks are emptied together because block item numbers are positions in m_blocks.
    m_nodes.clear();
    m_blocks.clear();
    // The span points into a static array, so it stays valid after Build. The same position can
    // mean different sections in the two lists: 10001 is 深证A股 in the short one and 上证B股 in the
    // full one.
    m_pages = shape.classBShares ? std::span<const SigRangeEntry>(kFullPageList) : std::span<const SigRangeEntry>(kPageList);
    // "风险" is the last entry of both lists.
    if (!shape.riskEntry) m_pages = m_pages.first(m_pages.size() - 1);
    const bool stocks = source.MarketExist(kStockMarket);
    const bool user_lists_only = source.UserListsOnly();
    if (stocks) {
        const int root = Add(-1, kPageRoot, 0, "");
        m_nodes[static_cast<size_t>(root)].expanded = true;
        for (int32_t i = 0; i < static_cast<int32_t>(m_pages.size()); ++i)
            Add(root, m_pages[i].name, kPageEntries + i, m_pages[i].name);
    }
    for (const std::string& category : source.Categories()) {
        // Hidden categories are dropped before the other two tests, so they stay out whatever the
        // markets or the product.
        if (std::find(std::begin(kHiddenCategories), std::end(kHiddenCategories), category) !=
            std::end(kHiddenCategories))
            continue;
        if (IsStockBlockCategory(category) && !stocks) continue;
        // This narrows the block categories only; the section, index and futures branches do not
        // look at it.
        if (user_lists_only && !IsUserBlockCategory(category)) continue;
        const int root = Add(-1, category, 0, "");
        for (const block_info& block : source.Blocks(category, false)) {
            // The block is stored first, so that size minus 1 is its own position. Numbering runs
            // on through all categories and levels: a first block with one child takes 20000, the
            // child 20001, and the next block 20002.
            m_blocks.push_back(block);
            // The category in front keeps blocks of the same name in different categories apart
            // when a selection is restored by name.
            const int node = Add(root, block.name, kBlocks + static_cast<int32_t>(m_blocks.size()) - 1,
                                 category + block.name);
            if (!shape.childBlocks) continue;
            for (const block_info& child : source.Children(block)) {
                m_blocks.push_back(child);
                // The range name carries the category, not the parent block, so children of the
                // same name within one category share it.
                Add(node, child.name, kBlocks + static_cast<int32_t>(m_blocks.size()) - 1, category + child.name);
            }
        }
    }
    if (stocks) {
        const int root = Add(-1, kIndexRoot, 0, "");
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kIndexList)); ++i)
            Add(root, kIndexList[i].name, kBlockIndexes + i, kIndexList[i].name);
    }
    const int futures = Add(-1, kFuturesRoot, 0, "");
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kFuturesList)); ++i)
        Add(futures, kFuturesList[i].name, kFutures + i, kFuturesList[i].name);
    // Unlike the other roots this one has an item number and no children, so checking it selects
    // the whole market.
    if (source.MarketExist(kDigitalMarket)) Add(-1, kDigitalRoot, kDigital, kDigitalRoot);
}

bool SigRangeTree::IsNamed(int node, const std::map<std::string, int32_t>& names) const
{
    // The index is not checked, so it must come from the current Nodes(). Nodes without a range
    // name never match, even if the map holds an empty key.
    const SigRangeNode& n = m_nodes[static_cast<size_t>(node)];
    return !n.rangeName.empty() && names.count(n.rangeName) != 0;
}

// The set decides what is new while the vector keeps the order of first appearance. The symbols
// passed in are moved from and must not be used afterwards.
void SigRangeTree::AddRangeSymbols(std::vector<symbol_info>&& symbols, Collecting& into) const
{
    // Most symbols of a wide range come again and again (a stock is in its sections and in many
    // blocks): the repeats cost one hashed look-up each, the new ones are moved, not copied.
    for (symbol_info& symbol : symbols)
        if (into.seen.insert(symbol).second) into.resolved.symbols.push_back(std::move(symbol));
}

SigRangeTree::Resolved SigRangeTree::Resolve(const std::vector<bool>& checked, const SigRangeSource& source) const
{
    Collecting collecting;
    Resolved& out = collecting.resolved;
    // The nodes are stored depth first, so their order is the walk's.
    for (size_t i = 0; i < m_nodes.size() && i < checked.size(); ++i) {
        const SigRangeNode& node = m_nodes[i];
        // A checked category adds nothing by itself; its blocks count only where their own entries
        // in the vector are checked.
        if (!checked[i] || node.itemNumber == 0) continue;
        const int32_t number = node.itemNumber;
        // This is the position within the node's own list, not the item number, and it is what
        // gets recorded beside the range name.
        int32_t position = -1;
        // The bases are tested from the highest down, so each branch needs only its lower bound. A
        // number whose position falls outside its list is skipped without recording a name.
        if (number >= kDigital) {
            AddRangeSymbols(source.MarketSymbols(kDigitalMarket), collecting);
            position = 0;
        } else if (number >= kBlockIndexes) {
            if ((position = IndexIn(number, kBlockIndexes, kIndexList)) < 0) continue;
            std::vector<symbol_info> indexes;
            // This range consists of the index symbols of the blocks, not their members. Level-2
            // blocks are included, and a block whose index has an empty code is left out.
            for (const block_info& block : source.Blocks(kIndexList[position].name, true)) {
                const symbol_info index = source.BlockIndex(block);
                if (!index.code.empty()) indexes.push_back(index);
            }
            AddRangeSymbols(std::move(indexes), collecting);
        } else if (number >= kFutures) {
            if ((position = IndexIn(number, kFutures, kFuturesList)) < 0) continue;
            AddRangeSymbols(source.MarketSymbols(static_cast<uint8_t>(kFuturesList[position].kind)), collecting);
        } else if (number >= kBlocks) {
            // Cannot be negative, since this branch starts at kBlocks; only the upper end needs a
            // test. The block is the one Build stored, while its members are asked for now.
            position = number - kBlocks;
            if (position >= static_cast<int32_t>(m_blocks.size())) continue;
            AddRangeSymbols(source.Members(m_blocks[static_cast<size_t>(position)]), collecting);
        } else {
            // Everything below 20000 lands here, and IndexIn turns away numbers under 10000 as
            // well.
            if ((position = IndexIn(number, kPageEntries, m_pages)) < 0) continue;
            AddRangeSymbols(source.PageSymbols(m_pages[static_cast<size_t>(position)].kind), collecting);
        }
        // A checked level-2 block records its own name only: recording its parent's would bring the
        // parent back fully checked at the next opening.
        out.names.emplace(node.rangeName, position);
    }
    // Filled once at the end from the finished list, so that both hold the same symbols.
    out.set.insert(out.symbols.begin(), out.symbols.end());
    // The variable is a reference into a local object, so without the move the whole result would
    // be copied.
    return std::move(out);
}

std::vector<bool> SigRangeTree::DefaultRange() const
{
    std::vector<bool> marked(m_nodes.size(), false);
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        // Sections are matched by kind, not position, so one default list serves both section
        // lists: kind 1216 is at position 1 in the short list and 2 in the full one. Nodes of
        // other kinds give -1 and stay unmarked.
        const int32_t position = IndexIn(m_nodes[i].itemNumber, kPageEntries, m_pages);
        marked[i] = position >= 0 && std::find(std::begin(kDefaultPages), std::end(kDefaultPages),
                                               m_pages[static_cast<size_t>(position)].kind) != std::end(kDefaultPages);
    }
    return marked;
}

SigRangeSelection SigRangeTree::Save(const std::vector<bool>& checked) const
{
    SigRangeSelection saved;
    for (size_t i = 0; i < m_nodes.size() && i < checked.size(); ++i) {
        if (!checked[i]) continue;
        // Number and name are always added as a pair. Restore relies on the equal lengths to
        // recognise a selection saved with names.
        saved.numbers.push_back(m_nodes[i].itemNumber);
        saved.names.push_back(m_nodes[i].rangeName);
    }
    return saved;
}

std::vector<bool> SigRangeTree::Restore(const SigRangeSelection& saved) const
{
    // Three numbers with no names are matched by number; three numbers with three names go by name
    // alone, and the numbers are ignored.
    const bool named = saved.names.size() == saved.numbers.size();
    const std::set<int32_t> numbers(saved.numbers.begin(), saved.numbers.end());
    const std::set<std::string> names(saved.names.begin(), saved.names.end());
    std::vector<bool> checked(m_nodes.size(), false);
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const SigRangeNode& node = m_nodes[i];
        // Save also records checked roots, as number 0 with an empty name. Without this test one
        // such entry would check every root and category that has neither.
        if (node.itemNumber == 0) continue;
        checked[i] = named ? names.count(node.rangeName) != 0 : numbers.count(node.itemNumber) != 0;
    }
    return checked;
}
