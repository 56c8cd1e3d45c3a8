// The block facade: the system and user blocks of the client's block module, the private blocks
// that the servers send, the special user categories, and a symbol's industry indices.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/dmresult.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "modules/block/block_info.h"
#include "dmc/block_file_state.h"

class BlockApi {
public:
    BlockApi() = delete;

    // Block files.
    static bool Load(const std::string& path);
    // Load, telling why a file did not load.
    static block_file_state LoadFile(const std::string& path);
    static bool Save(const std::string& path, const std::vector<std::string>& categories);
    static bool LoadPriv(const std::string& xml);

    // The user's categories and the composite symbols, by category name.
    static bool IsSelfSymbol(const block_info& block);
    static bool IsSelfBlock(const block_info& block);
    static bool IsTmpSelectSymbol(const block_info& block);
    static bool IsTmpYunSelectSymbol(const block_info& block);
    static bool IsTmpYunSignalSelectSymbol(const block_info& block);
    static bool IsSelfMarket(const block_info& block);

    // Categories and blocks.
    static dmresult_t GetCategoryList(std::vector<std::string>& categories);
    static dmresult_t Create(const std::string& category, const std::string& name);
    static void Remove(const block_info& block);
    // Puts the category's level-1 blocks in the order of the names, which name each once, in one
    // step; false with the order unchanged otherwise.
    static bool Reorder(const std::string& category, const std::vector<std::string>& names);
    static bool Has(const block_info& block);
    // With children: every level-1 block first, then their children grouped by parent.
    static dmresult_t GetBlockList(const std::string& category, std::vector<block_info>& blocks, bool with_children);
    static dmresult_t GetBlockList(std::vector<block_info>& blocks, bool with_children);
    static int GetBlockChildrenSize(const block_info& block);
    static dmresult_t GetBlockChildren(const block_info& block, std::vector<block_info>& children);
    // The children's names in place, during `read` only, which must not call into the block
    // store; not 0 (and no call) when the block does not exist.
    using ChildrenNamesReader = std::function<void(std::span<const std::string_view> names)>;
    static dmresult_t ReadBlockChildrenNames(const block_info& block, const ChildrenNamesReader& read);

    // Members.
    static bool AddMember(const block_info& block, const symbol_info& symbol);
    static bool AddMembers(const block_info& block, const std::vector<symbol_info>& symbols);
    static void RemoveMember(const block_info& block, const symbol_info& symbol);
    static void ClearMember(const block_info& block);
    // The symbols become the members in one step; false with the old members kept.
    static bool ReplaceMembers(const block_info& block, const std::vector<symbol_info>& symbols);
    static bool IsBlockMember(const block_info& block, const symbol_info& symbol);
    static dmresult_t GetMemberList(const block_info& block, std::vector<symbol_info>& members);
    static int GetMemberCount(const block_info& block);

    // A symbol's blocks.
    static dmresult_t GetBlockListOfSymbol(const symbol_info& symbol, std::vector<block_info>& blocks);
    // Its blocks outside the user's categories.
    static dmresult_t GetSystemBlockListOfSymbol(const symbol_info& symbol, std::vector<block_info>& blocks);
    static dmresult_t GetBlockNameOfSymbol(const symbol_info& symbol, const std::string& category, std::string& name);
    static dmresult_t GetBlockNameOfSymbolL2(const symbol_info& symbol, const std::string& category,
                                             std::string& name);

    // Block attributes.
    static dmresult_t SetBlockIndex(const block_info& block, const symbol_info& symbol);
    static symbol_info GetBlockIndex(const block_info& block);
    static block_info GetBlockInfoByIndex(const symbol_info& symbol);
    // Appends the index of each block of the symbol that has one.
    static void GetBlockIndexListOfSymbol(const symbol_info& symbol, std::vector<symbol_info>& indices);
    static dmresult_t SetBlockBeginDate(const block_info& block, const qen::xdate& date);
    static dmresult_t GetBlockBeginDate(const block_info& block, qen::xdate& date);
    static dmresult_t SetBlockComboMethod(const block_info& block, uint8_t method);
    static dmresult_t GetBlockComboMethod(const block_info& block, uint8_t& method);

    // Industry indices: the index of the symbol's first block of the classification.
    static symbol_info GetSymbolQenHyIndex(const symbol_info& symbol);
    static symbol_info GetSymbolSWHyIndex1th(const symbol_info& symbol);
    static symbol_info GetSymbolSWHyIndex2th(const symbol_info& symbol);

    // Private blocks.
    static dmresult_t GetPrivBlockList(std::vector<block_info>& blocks);
    static dmresult_t GetPrivBlockMemberList(const block_info& block, std::vector<symbol_info>& members);
};
