/*
 * Turns a page id into a list kind, a column set and an ordered list of symbols, and maps display
 * rows back to those symbols. SetPage empties what was loaded and picks the kind; Load(true) then
 * reads the columns of that kind and builds symbols and rows, so the page, and the related symbol
 * where a page uses one, must be set before it. Outside tree mode a row is a position in
 * m_symbols. In tree mode it goes through m_rows, which holds positions and has to be rebuilt
 * after m_symbols changes.
 */
#include "app/lists/quote/quote_list_source.h"

#include "app/config/config.h"
#include "app/lists/quote/quote_single.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "app/blocks/combo_blocks.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <utility>

using quote_lists::Gbk;
using quote_lists::single;

namespace {

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The setter and GetPageListName share this one string; as a function-local static it is
// constructed on first use, whatever the start-up order.
std::string& CloudIndexListName()
{
    static std::string name;
    return name;
}

}  // namespace

block_info StrategyRankingBlock() { return block_info(Gbk("云选股"), "", Gbk("阶段排行")); }

void SetCloudIndexListName(const std::string& name) { CloudIndexListName() = name; }

std::string GetPageListName(int page)
{
    static const std::vector<std::pair<int, const char*>> names = {
        {1231, "重要指数"}, {1204, "沪深A股"},   {1209, "中小板"},      {1210, "创业板"},   {1208, "科创板"},
        {1206, "ETF"},      {1232, "QEN行业"},   {1236, "申万行业"},    {1248, "申万二级行业"}, {1211, "地区板块"},
        {1212, "行业板块"}, {1213, "概念板块"},  {1221, "统计指数"},    {1222, "上海期货"}, {1223, "大商所"},
        {1224, "郑商所"},   {1225, "中金所"},    {1226, "能源中心"},    {1228, "期货连续"}, {1229, "主力合约"},
        {1230, "期货指数"},
    };
    // This name is set at run time, so it is answered before the fixed table; the table's UTF-8
    // texts are converted to code page 936 on the way out.
    if (page == 1243) return CloudIndexListName();
    for (const auto& [id, name] : names)
        if (id == page) return Gbk(name);
    if (in(page, 10001, 15000)) return GetBlockByCmdId(page).category;
    return {};
}

// ---- page ----

void CQuoteListSource::SetPage(int page)
{
    // Load skips columns and symbols that are not empty, so without this the new page would keep
    // those of the old one.
    Clear();
    m_page = page;
    static const int index_pages[] = {1211, 1212, 1213, 1214, 1219, 1220, 1221, 1231, 1243, 1232, 1236, 1248, 1250};
    if (std::find(std::begin(index_pages), std::end(index_pages), page) != std::end(index_pages)) {
        m_kind = ListKindIndex;
        return;
    }
    // Stocks is the default, and each later test that matches overrides the result of the earlier
    // ones.
    m_kind = ListKindStocks;
    if (page == kComboPage) m_kind = ListKindCombo;
    if (in(page, 1501, 3000)) {
        const int section = GetSectionByCmdId(page);
        // The market is the high byte of the section: 523 is 0x20B, so market 2, and it is one of
        // the three sections shown as indexes; 258 is 0x102, market 1, and stays a stock list.
        const int market = (section >> 8) & 0xFF;
        if (in(market, 5, 9) || market == 11) m_kind = ListKindFutures;
        else if (in(market, 1, 4) || market == 10)
            m_kind = (section == 257 || section == 513 || section == 523) ? ListKindIndex : ListKindStocks;
    }
    // 1247 is the Guangzhou exchange's list, a futures list like the other exchanges' 1222 to 1226.
    if (in(page, 1222, 1230) || page == 1247) m_kind = ListKindFutures;
    if (in(page, 10001, 15000) && GetBlockByCmdId(page) == StrategyRankingBlock()) m_kind = ListKindRanking;
}

// Columns and symbols are loaded separately, each only when empty, so a repeated Load(true) keeps
// an order changed by MoveRow. A list that came out empty is built again on the next call.
void CQuoteListSource::Load(bool build)
{
    if (!build) {
        Clear();
        return;
    }
    if (m_columns.empty()) LoadColumns();
    if (!m_symbols.empty()) return;
    // The ranking replaces the members of its block, so it has to be loaded before the symbol list
    // is built. A failed load does not stop the build.
    if (m_kind == ListKindRanking) LoadStrategyRanking();
    BuildSymbolList();
    RebuildRows();
}

// Page, kind, related symbol and m_ranking survive, so Load(true) can rebuild the same page. The
// child entries hold positions in m_children and the record index belongs to the record set, so
// each pair is emptied together.
void CQuoteListSource::Clear()
{
    m_columns.clear();
    m_symbols.clear();
    m_children.clear();
    m_recordSet = qen::rs::recordset();
    m_recordIndex.clear();
    m_childEntries.clear();
    m_rows.clear();
}

// ---- columns ----

void CQuoteListSource::LoadColumns()
{
    // The kind is passed on by number, so QuoteListKind and QuoteColumnListKind must keep matching
    // values.
    m_columns = single<CConfig>().GetQuoteListConfig().GetList(m_columnFileType, static_cast<QuoteColumnListKind>(m_kind));
}

// The new set is shown even when saving fails; the result only tells whether it reached the file.
bool CQuoteListSource::SetColumns(const std::vector<QuoteListColumn>& columns)
{
    m_columns = columns;
    CQuoteListConfig& config = single<CConfig>().GetQuoteListConfig();
    config.SetList(m_columnFileType, static_cast<QuoteColumnListKind>(m_kind), columns);
    return config.Save(m_columnFileType);
}

void CQuoteListSource::ResetColumns()
{
    // Every column change is saved at once, so the user's file holds the shown set: the defaults
    // come back by dropping the user's set of this kind, which then reads the shipped one.
    CQuoteListConfig& config = single<CConfig>().GetQuoteListConfig();
    config.SetList(m_columnFileType, static_cast<QuoteColumnListKind>(m_kind), {});
    config.Save(m_columnFileType);
    LoadColumns();
}

// ---- symbol list ----

void CQuoteListSource::BuildSymbolList()
{
    // The Append methods add to the end of the list, so it has to start empty.
    m_symbols.clear();
    switch (m_page) {
        case kRelatedIndexesPage: AppendRelatedIndexes(); return;
        case kConstituentsPage: AppendConstituents(); return;
        case kComboPage: AppendComboIndexes(); return;
        default: break;
    }
    const block_info block = in(m_page, 10001, 15000) ? GetBlockByCmdId(m_page) : block_info();
    // Members of these blocks are read from the block itself; other pages take their list from the
    // symbol manager by page id.
    const bool members = IsComboBlock(block) || BlockApi::IsSelfSymbol(block) || BlockApi::IsSelfBlock(block) ||
                         block.category == "BlockRankingTop";
    if (members) BlockApi::GetMemberList(block, m_symbols);
    else single<CSymbolManager>().GetSymbolList(m_page, m_symbols);
}

// The market's main index comes first, then the index of each system block that holds the related
// symbol. Blocks of the three skipped categories, and blocks whose index has an empty code, add no
// row.
void CQuoteListSource::AppendRelatedIndexes()
{
    const symbol_info main_index = QuoApi::GetMarketMainIndex(m_relatedSymbol.market);
    if (!main_index.code.empty()) m_symbols.push_back(main_index);
    std::vector<block_info> blocks;
    BlockApi::GetSystemBlockListOfSymbol(m_relatedSymbol, blocks);
    for (const block_info& block : blocks) {
        if (block.category == Gbk("统计指数") || block.category == Gbk("置顶商品") || block.category == "BlockRankingTop") continue;
        const symbol_info index = BlockApi::GetBlockIndex(block);
        if (!index.code.empty()) m_symbols.push_back(index);
    }
}

void CQuoteListSource::AppendConstituents()
{
    struct IndexSections {
        uint8_t market;
        const char* code;
        std::vector<uint16_t> sections;
    };
    static const std::vector<IndexSections> table = {
        {1, "399001", {258, 261, 272}}, {1, "399002", {258, 261, 272}}, {1, "399003", {270}},
        {2, "000001", {514}},           {2, "000002", {514}},           {2, "000003", {524}},
        {1, "399005", {261}},           {1, "399006", {272}},
    };
    for (const IndexSections& entry : table) {
        // Market and code must both match. For market 1 and "399001" the symbols of sections 258,
        // 261 and 272 are appended in that order; an index without an entry leaves the list empty.
        if (entry.market != m_relatedSymbol.market || m_relatedSymbol.code != entry.code) continue;
        for (const uint16_t section : entry.sections) {
            std::vector<symbol_info> symbols;
            QuoApi::GetSectionSymbolInfoVector(symbols, section, 15);
            m_symbols.insert(m_symbols.end(), symbols.begin(), symbols.end());
        }
        return;
    }
}

void CQuoteListSource::AppendComboIndexes()
{
    std::vector<block_info> blocks;
    if (!GetComboBlockList(blocks)) return;
    for (const block_info& block : blocks) {
        const symbol_info index = GetComboIndexSymbol(block.name);
        if (!index.code.empty()) m_symbols.push_back(index);
    }
}

// ---- rows ----

int CQuoteListSource::GetRowCount() const
{
    return static_cast<int>(treeMode ? m_rows.size() : m_symbols.size());
}

int CQuoteListSource::GetChildRowCount() const
{
    // Each symbol has exactly one row of its own, so the surplus is the open child rows: 30 rows
    // over 25 symbols give 5. This relies on RebuildRows having run since the symbols or treeMode
    // last changed.
    return treeMode ? static_cast<int>(m_rows.size() - m_symbols.size()) : 0;
}

// Outside tree mode the row comes back unchecked, so the caller has to test the range; in tree
// mode a row outside the list gives -1.
int CQuoteListSource::RowToIndex(int row, bool& isChild) const
{
    isChild = false;
    if (!treeMode) return row;
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return -1;
    isChild = m_rows[row].kind == 1;
    return m_rows[row].index;
}

bool CQuoteListSource::IsChildRow(int row) const
{
    bool child = false;
    RowToIndex(row, child);
    return child;
}

// The bounds test here catches both the -1 of tree mode and the unchecked rows of flat mode. On
// false, index and isChild are still written but symbol is not.
bool CQuoteListSource::RowSymbol(int row, symbol_info& symbol, bool& isChild, int& index) const
{
    index = RowToIndex(row, isChild);
    const std::vector<symbol_info>& list = isChild ? m_children : m_symbols;
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    symbol = list[index];
    return true;
}

// Both ends are included: 2 to 4 gives three symbols. A bad range returns false and leaves out as
// it was.
bool CQuoteListSource::GetRowSymbols(int first, int last, std::vector<symbol_info>& out) const
{
    if (last < first || first < 0 || last >= GetRowCount()) return false;
    if (!treeMode) {
        out.assign(m_symbols.begin() + first, m_symbols.begin() + last + 1);
        return true;
    }
    out.clear();
    for (int row = first; row <= last; ++row) {
        symbol_info symbol;
        bool child = false;
        int index = 0;
        if (RowSymbol(row, symbol, child, index)) out.push_back(symbol);
    }
    return true;
}

bool CQuoteListSource::MoveRow(int from, int to)
{
    const int count = GetRowCount();
    if (from < 0 || from >= count) return false;
    // A target past the end means the last row: in a list of 10 rows, 50 becomes 9.
    to = std::clamp(to, 0, count - 1);
    if (to == from) return true;
    // Rows are symbols outside tree mode; in tree mode a symbol row moves its symbol.
    bool child = false;
    const int source = RowToIndex(from, child);
    int target = RowToIndex(to, child);
    if (child || source < 0 || target < 0 || source >= static_cast<int>(m_symbols.size())) return false;
    // The copy is needed because erase destroys the element. With A B C D, moving 0 to 2 leaves B
    // C D and then inserts at 2, giving B C A D.
    const symbol_info moved = m_symbols[source];
    m_symbols.erase(m_symbols.begin() + source);
    m_symbols.insert(m_symbols.begin() + std::min<int>(target, static_cast<int>(m_symbols.size())), moved);
    RebuildRows();
    return true;
}
