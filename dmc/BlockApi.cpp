/*
 * Passes block requests on to two shared stores: dmc_BM for the system and user blocks, dmc_PrivBM
 * for the private ones. No block data is kept here; the layer adds the category tests, the
 * expansion of a list with its children, the filter that drops the user's categories, and the
 * steps from a symbol to its blocks and on to their indices. Those list and index steps take a
 * result of 100 or more as failure and anything lower as success.
 */
#include "dmc/BlockApi.h"

#include <algorithm>
#include <iterator>

#include "dmc/dmc_basemodule.h"

namespace {

// The special categories, code page 936.
const std::string self_symbols = "\xD7\xD4\xD1\xA1\xB9\xC9";                      // 自选股
// These names are std::string objects built at program start, so a static initializer in another
// source file cannot count on them being ready.
const std::string self_blocks = "\xD7\xD4\xD1\xA1\xB0\xE5\xBF\xE9";               // 自选板块
const std::string tmp_select = "\xC1\xD9\xCA\xB1\xD1\xA1\xB9\xC9";                // 临时选股
const std::string cloud_select = "\xD4\xC6\xD1\xA1\xB9\xC9";                      // 云选股
const std::string cloud_signal_select = "\xD4\xC6\xB6\xA2\xC5\xCC\xC9\xB8\xD1\xA1";  // 云盯盘筛选
const std::string composite_symbols =
    "\xD7\xD4\xB6\xA8\xD2\xE5\xD7\xE9\xBA\xCF\xC9\xCC\xC6\xB7";                  // 自定义组合商品
const std::string qen_industry = "QEN\xD0\xD0\xD2\xB5";                           // QEN行业
const std::string sw_industry = "\xC9\xEA\xCD\xF2\xD0\xD0\xD2\xB5";               // 申万行业

// The one store behind all calls but the private ones; what Load puts in is what the later calls
// read.
dmc_BM& bm()
{
    return dmc_BM::get_mutable_instance();
}

// composite_symbols is not in this list, so GetSystemBlockListOfSymbol keeps blocks of that
// category although IsSelfMarket recognizes them.
bool user_category(const std::string& category)
{
    return category == self_symbols || category == self_blocks || category == tmp_select ||
           category == cloud_select || category == cloud_signal_select;
}

// Appends the children of the listed level-1 blocks after them, grouped by parent.
dmresult_t append_children(dmresult_t listed, std::vector<block_info>& blocks, bool with_children)
{
    // A failed listing goes back with its own code and no children are looked up. Any code below
    // 100 comes out of this function as 0.
    if (listed >= 100)
        return listed;
    if (!with_children)
        return 0;
    // Children are gathered apart because growing `blocks` inside the loop over it would
    // invalidate the loop's iterators. Parents A and B with children a1, a2 and b1 end up as A, B,
    // a1, a2, b1.
    std::vector<block_info> children;
    for (const block_info& block : blocks) {
        // A new vector for each parent keeps one parent's children from being added again with the
        // next.
        std::vector<block_info> of_block;
        bm().get_block_children(block, of_block);
        children.insert(children.end(), of_block.begin(), of_block.end());
    }
    blocks.insert(blocks.end(), children.begin(), children.end());
    return 0;
}

// The index of the first block of the symbol that matches; an empty symbol when that block has no
// index or no block matches.
template <class Match>
symbol_info industry_index(const symbol_info& symbol, bool with_children, Match match)
{
    std::vector<block_info> blocks;
    // A failed lookup gives the same empty symbol as no match, so the caller cannot tell the two
    // apart.
    if (bm().get_block_list_of_symbol(symbol, blocks, with_children) >= 100)
        return symbol_info{};
    // The store's order decides when several blocks match; later matches are not tried, even if
    // the first has no index.
    const auto at = std::find_if(blocks.begin(), blocks.end(), match);
    return at == blocks.end() ? symbol_info{} : BlockApi::GetBlockIndex(*at);
}

}  // namespace

bool BlockApi::Load(const std::string& path)
{
    return bm().load_file(path);
}

block_file_state BlockApi::LoadFile(const std::string& path)
{
    return bm().load_file_state(path);
}

bool BlockApi::Save(const std::string& path, const std::vector<std::string>& categories)
{
    return bm().save_file(path, categories);
}

// Takes the XML text itself, not a path, and fills the private store that GetPrivBlockList reads.
bool BlockApi::LoadPriv(const std::string& xml)
{
    return dmc_PrivBM::get_mutable_instance().load_text(xml);
}

// The test compares the category's bytes exactly, so the category must be in code page 936; the
// same name in UTF-8 would not match. The block's name plays no part.
bool BlockApi::IsSelfSymbol(const block_info& block)
{
    return block.category == self_symbols;
}

bool BlockApi::IsSelfBlock(const block_info& block)
{
    return block.category == self_blocks;
}

bool BlockApi::IsTmpSelectSymbol(const block_info& block)
{
    return block.category == tmp_select;
}

bool BlockApi::IsTmpYunSelectSymbol(const block_info& block)
{
    return block.category == cloud_select;
}

bool BlockApi::IsTmpYunSignalSelectSymbol(const block_info& block)
{
    return block.category == cloud_signal_select;
}

bool BlockApi::IsSelfMarket(const block_info& block)
{
    return block.category == composite_symbols;
}

dmresult_t BlockApi::GetCategoryList(std::vector<std::string>& categories)
{
    return bm().get_category_list(categories);
}

dmresult_t BlockApi::Create(const std::string& category, const std::string& name)
{
    return bm().create_block(category, name);
}

void BlockApi::Remove(const block_info& block)
{
    bm().remove_block(block);
}

// Only 0 counts as success here, stricter than the below-100 test of the list calls.
bool BlockApi::Reorder(const std::string& category, const std::vector<std::string>& names)
{
    return bm().reorder_blocks(category, names) == 0;
}

bool BlockApi::Has(const block_info& block)
{
    return bm().has_block(block);
}

dmresult_t BlockApi::GetBlockList(const std::string& category, std::vector<block_info>& blocks, bool with_children)
{
    // The listing has filled `blocks` by the time append_children starts, since arguments are
    // evaluated before the body runs and the vector is passed by reference.
    return append_children(bm().get_block_list(category, blocks), blocks, with_children);
}

dmresult_t BlockApi::GetBlockList(std::vector<block_info>& blocks, bool with_children)
{
    // Here the parents of all the listed categories come before the first child, so children do
    // not directly follow their own category.
    return append_children(bm().get_block_list(blocks), blocks, with_children);
}

int BlockApi::GetBlockChildrenSize(const block_info& block)
{
    return bm().get_block_children_size(block);
}

dmresult_t BlockApi::GetBlockChildren(const block_info& block, std::vector<block_info>& children)
{
    return bm().get_block_children(block, children);
}

dmresult_t BlockApi::ReadBlockChildrenNames(const block_info& block, const ChildrenNamesReader& read)
{
    return bm().read_block_children_names(block, read);
}

bool BlockApi::AddMember(const block_info& block, const symbol_info& symbol)
{
    return bm().add_block_member(block, symbol);
}

bool BlockApi::AddMembers(const block_info& block, const std::vector<symbol_info>& symbols)
{
    return bm().add_block_members(block, symbols);
}

void BlockApi::RemoveMember(const block_info& block, const symbol_info& symbol)
{
    bm().remove_block_member(block, symbol);
}

void BlockApi::ClearMember(const block_info& block)
{
    bm().clear_block_member(block);
}

bool BlockApi::ReplaceMembers(const block_info& block, const std::vector<symbol_info>& symbols)
{
    return bm().replace_block_members(block, symbols);
}

bool BlockApi::IsBlockMember(const block_info& block, const symbol_info& symbol)
{
    return bm().is_block_member(block, symbol);
}

dmresult_t BlockApi::GetMemberList(const block_info& block, std::vector<symbol_info>& members)
{
    return bm().get_block_member_list(block, members);
}

int BlockApi::GetMemberCount(const block_info& block)
{
    return bm().get_block_member_count(block);
}

dmresult_t BlockApi::GetBlockListOfSymbol(const symbol_info& symbol, std::vector<block_info>& blocks)
{
    return bm().get_block_list_of_symbol(symbol, blocks, false);
}

dmresult_t BlockApi::GetSystemBlockListOfSymbol(const symbol_info& symbol, std::vector<block_info>& blocks)
{
    // The unfiltered list goes into a local vector, so on failure the caller's vector stays as it
    // was.
    std::vector<block_info> all;
    const dmresult_t result = bm().get_block_list_of_symbol(symbol, all, false);
    if (result >= 100)
        return result;
    // Matches are appended after whatever the caller's vector already holds. For a symbol with one
    // block in self_symbols and one in qen_industry, only the second is added.
    std::copy_if(all.begin(), all.end(), std::back_inserter(blocks),
                 [](const block_info& block) { return !user_category(block.category); });
    // Still 0 when the filter leaves nothing, so an empty result is not an error.
    return 0;
}

dmresult_t BlockApi::GetBlockNameOfSymbol(const symbol_info& symbol, const std::string& category, std::string& name)
{
    return bm().get_block_name_of_symbol(symbol, category, name);
}

dmresult_t BlockApi::GetBlockNameOfSymbolL2(const symbol_info& symbol, const std::string& category,
                                            std::string& name)
{
    return bm().get_block_name_of_symbol_L2(symbol, category, name);
}

dmresult_t BlockApi::SetBlockIndex(const block_info& block, const symbol_info& symbol)
{
    return bm().set_block_index(block, symbol);
}

symbol_info BlockApi::GetBlockIndex(const block_info& block)
{
    symbol_info index;
    // On failure a new empty symbol is returned instead of `index`, so nothing partly filled in
    // can reach the caller.
    return bm().get_block_index(block, index) < 100 ? index : symbol_info{};
}

block_info BlockApi::GetBlockInfoByIndex(const symbol_info& symbol)
{
    block_info block;
    // The result code is dropped; a lookup that writes nothing leaves the caller with a
    // default-constructed block.
    bm().get_block_by_index(block, symbol);
    return block;
}

void BlockApi::GetBlockIndexListOfSymbol(const symbol_info& symbol, std::vector<symbol_info>& indices)
{
    std::vector<block_info> blocks;
    // On failure the caller's list is left unchanged, with no other sign of the error.
    if (bm().get_block_list_of_symbol(symbol, blocks, false) >= 100)
        return;
    for (const block_info& block : blocks) {
        const symbol_info index = GetBlockIndex(block);
        // GetBlockIndex reports a missing index as an empty symbol, which is skipped here.
        // Duplicates are kept: two blocks sharing an index add it twice.
        if (index.market != 0 && !index.code.empty())
            indices.push_back(index);
    }
}

dmresult_t BlockApi::SetBlockBeginDate(const block_info& block, const qen::xdate& date)
{
    return bm().set_block_begin_date(block, date);
}

dmresult_t BlockApi::GetBlockBeginDate(const block_info& block, qen::xdate& date)
{
    return bm().get_block_begin_date(block, date);
}

dmresult_t BlockApi::SetBlockComboMethod(const block_info& block, uint8_t method)
{
    return bm().set_block_combo_method(block, method);
}

dmresult_t BlockApi::GetBlockComboMethod(const block_info& block, uint8_t& method)
{
    return bm().get_block_combo_method(block, method);
}

symbol_info BlockApi::GetSymbolQenHyIndex(const symbol_info& symbol)
{
    // Only the category is tested, so the first block of this classification wins whether or not
    // it has a parent.
    return industry_index(symbol, false, [](const block_info& b) { return b.category == qen_industry; });
}

symbol_info BlockApi::GetSymbolSWHyIndex1th(const symbol_info& symbol)
{
    // An empty parent marks a level-1 block. For a symbol in Finance and in its child Banks, this
    // picks Finance and GetSymbolSWHyIndex2th picks Banks.
    return industry_index(symbol, false,
                          [](const block_info& b) { return b.category == sw_industry && b.parent.empty(); });
}

symbol_info BlockApi::GetSymbolSWHyIndex2th(const symbol_info& symbol)
{
    // Children are asked for because only a block with a parent can match.
    return industry_index(symbol, true,
                          [](const block_info& b) { return b.category == sw_industry && !b.parent.empty(); });
}

dmresult_t BlockApi::GetPrivBlockList(std::vector<block_info>& blocks)
{
    return dmc_PrivBM::get_mutable_instance().get_block_list(blocks);
}

dmresult_t BlockApi::GetPrivBlockMemberList(const block_info& block, std::vector<symbol_info>& members)
{
    // Blocks from GetPrivBlockList belong here; GetMemberList would look them up in dmc_BM
    // instead.
    return dmc_PrivBM::get_mutable_instance().get_block_member_list(block, members);
}
