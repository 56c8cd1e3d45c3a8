/*
 * Keeps composite symbols as blocks of one category in the general block store, so reading or
 * changing one here becomes BlockApi calls on the pair of category and name. A composite is found
 * by that name, or from its index symbol through the store's lookup by index. Creating and
 * modifying write the attributes, while members are replaced by a separate SetComboMembers call,
 * so a caller needs both for a full composite. These changes mark TheComboSymbols() as pending
 * refresh; writing the definitions to disk is a further step that callers start with
 * SaveComboSymbolFile.
 */
#include "app/blocks/combo_blocks.h"

#include "app/blocks/combo_shell_hooks.h"
#include "app/blocks/combo_symbol.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "base/damaged_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Block store results below 100 are successes.
bool ok(dmresult_t result) { return result < 100; }

block_info combo(const std::string& name) { return {ComboCategory(), name}; }

std::string combo_file() { return XPath::CombinePath(XPath::GetUserPath(), "ComboSymbol.xml"); }

// Steps 3 to 5 of creating and modifying: the block's attributes.
bool set_attributes(const block_info& block, const std::string& code, const qen::xdate& begin, int method)
{
    // The chain stops at the first attribute the store refuses, and the later ones are then not
    // tried. The method is stored in 8 bits, so it has to lie within 0 to 255.
    return ok(BlockApi::SetBlockIndex(block, {kComboMarket, code})) && ok(BlockApi::SetBlockBeginDate(block, begin)) &&
           ok(BlockApi::SetBlockComboMethod(block, static_cast<uint8_t>(method)));
}

void add_to_wizard(const std::string& code)
{
    // Hooks may be unset, so each is tested before it is called; the store works without a shell.
    if (const auto& add = GetComboShellHooks().addWizardSymbol) add({kComboMarket, code});
}

}  // namespace

const std::string& ComboCategory()
{
    // Converted once, on the first call, because the literal is UTF-8 and the store's names are
    // code page 936. The static also lets callers hold the reference.
    static const std::string name = XStr::UTF82GBK("自定义组合商品");
    return name;
}

bool GetComboBlockList(std::vector<block_info>& blocks)
{
    return ok(BlockApi::GetBlockList(ComboCategory(), blocks, false));
}

int GetComboBlockCount()
{
    std::vector<block_info> blocks;
    return GetComboBlockList(blocks) ? static_cast<int>(blocks.size()) : 0;
}

bool HasComboBlock(const std::string& name) { return BlockApi::Has(combo(name)); }

bool IsComboBlock(const block_info& block) { return block.category == ComboCategory() && BlockApi::Has(block); }

bool GetComboMembers(const std::string& name, std::vector<symbol_info>& members)
{
    return ok(BlockApi::GetMemberList(combo(name), members));
}

int GetComboMemberCount(const std::string& name) { return BlockApi::GetMemberCount(combo(name)); }

symbol_info GetComboIndexSymbol(const std::string& name) { return BlockApi::GetBlockIndex(combo(name)); }

std::string GetComboIndexCode(const std::string& name) { return GetComboIndexSymbol(name).code; }

bool GetComboBeginDate(const std::string& name, qen::xdate& date)
{
    if (!HasComboBlock(name)) return false;
    // Read into a local, so the caller's date changes only by the two assignments below: cleared
    // on a failed read, set on success.
    qen::xdate read;
    if (!ok(BlockApi::GetBlockBeginDate(combo(name), read))) {
        date = qen::xdate();
        return false;
    }
    date = read;
    return true;
}

bool GetComboMethod(const std::string& name, int& method)
{
    uint8_t read = 0;
    if (!HasComboBlock(name) || !ok(BlockApi::GetBlockComboMethod(combo(name), read))) return false;
    method = read;
    return true;
}

std::wstring GetComboMethodName(int method)
{
    switch (method) {
    case 0: return L"同等权重";
    case 1: return L"流通股本权重";
    case 2: return L"总股本权重";
    default: return std::to_wstring(method);
    }
}

bool GetComboBlockOfSymbol(const symbol_info& symbol, block_info& block)
{
    const block_info found = BlockApi::GetBlockInfoByIndex(symbol);
    // An empty category and name together mean that no block has this index symbol.
    if (found.category.empty() && found.name.empty()) return false;
    // The lookup takes no category, so the block found may belong to another one and is turned
    // down here. The caller's block is written only on success.
    if (!IsComboBlock(found)) return false;
    block = found;
    return true;
}

bool IsComboSymbol(const symbol_info& symbol)
{
    block_info block;
    return GetComboBlockOfSymbol(symbol, block);
}

bool GetComboDataSymbols(std::vector<symbol_info>& symbols)
{
    symbols.clear();
    std::vector<block_info> blocks;
    if (!GetComboBlockList(blocks)) return false;
    // The calendar index goes in first, so a successful result holds at least this symbol even
    // when there are no composites.
    std::vector<symbol_info> all{{1, "399001"}};
    for (const block_info& block : blocks) {
        std::vector<symbol_info> members;
        BlockApi::GetMemberList(block, members);
        all.insert(all.end(), members.begin(), members.end());
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first. Two
    // composites with 3 and 2 members that share one give 1 + 3 + 2 = 6 entries here and 5
    // afterwards.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    symbols = std::move(all);
    return true;
}

bool CreateCombo(const std::string& name, const std::string& code, const qen::xdate& begin, int method)
{
    // An existing name is refused, so creating never overwrites another composite's attributes.
    if (HasComboBlock(name)) return false;
    const block_info block = combo(name);
    if (!ok(BlockApi::Create(ComboCategory(), name)) || !set_attributes(block, code, begin, method)) return false;
    if (const auto& add = GetComboShellHooks().addBlockCmdId) add(block);
    add_to_wizard(code);
    TheComboSymbols().SetRefreshPending(true);
    return true;
}

bool ModifyCombo(const std::string& name, const std::string& code, const qen::xdate& begin, int method)
{
    // The name is the key and stays as it is; only the index code, begin date and method change.
    // That is why no command id is added here, unlike in CreateCombo.
    if (!HasComboBlock(name) || !set_attributes(combo(name), code, begin, method)) return false;
    add_to_wizard(code);
    TheComboSymbols().SetRefreshPending(true);
    return true;
}

bool SetComboMembers(const std::string& name, const std::vector<symbol_info>& members)
{
    if (!HasComboBlock(name)) return false;
    // Set before the members are touched, so the refresh stays pending even when adding them
    // fails.
    TheComboSymbols().SetRefreshPending(true);
    // Clearing first makes this a replacement; AddMembers alone would leave members the user
    // removed.
    BlockApi::ClearMember(combo(name));
    return BlockApi::AddMembers(combo(name), members);
}

bool RemoveCombo(const std::string& name)
{
    if (!HasComboBlock(name)) return false;
    const block_info block = combo(name);
    BlockApi::ClearMember(block);
    BlockApi::Remove(block);
    if (const auto& remove = GetComboShellHooks().removeBlockCmdId) remove(block);
    // A later composite of the same name must not show this one's bars before it is computed.
    TheComboSymbols().Erase(block);
    return true;
}

bool LoadComboSymbolFile()
{
    const std::string path = combo_file();
    std::error_code error;
    // With the error_code overload a failing check does not throw but counts as no file.
    if (!std::filesystem::exists(path, error)) return false;
    if (BlockApi::Load(path)) return true;
    // Left where it is, the next save would replace it with an empty list of composites.
    const std::string kept = qen::damaged::set_aside(path, qen::damaged::keep::copy, qen::damaged::notice::by_caller);
    if (const auto& report = GetComboShellHooks().reportFault) {
        // set_aside returns an empty path when no copy could be kept; the original file's name is
        // then used.
        const std::wstring name = std::filesystem::path(kept.empty() ? path : kept).filename().wstring();
        report("ComboSymbol.xml does not load; " + (kept.empty() ? std::string("no copy could be kept") : "kept as " + kept),
               L"自定义组合商品文件无法读取，已保存为 " + name);
    }
    return false;
}

// Only the composite category is passed, so blocks of other categories stay out of this file.
bool SaveComboSymbolFile() { return BlockApi::Save(combo_file(), {ComboCategory()}); }

bool ReadComboHistory(const symbol_info& symbol, qen::rs::recordset& bars)
{
    block_info block;
    // Computed bars are held per block, so the index symbol has to be turned into its block first.
    return GetComboBlockOfSymbol(symbol, block) && TheComboSymbols().GetData(block, bars);
}
