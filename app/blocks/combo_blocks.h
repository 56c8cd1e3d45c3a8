// Composite blocks: the blocks of category "自定义组合商品", each with an index symbol.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <string>
#include <vector>

// The composite blocks; false when the block list cannot be read.
bool GetComboBlockList(std::vector<block_info>& blocks);
// The composite block whose index symbol is the symbol; false when none.
bool GetComboBlockOfSymbol(const symbol_info& symbol, block_info& block);
// The index symbol of the composite block of that name; empty when none.
symbol_info GetComboIndexSymbol(const std::string& block_name);

// Loads the composite-symbol file "ComboSymbol.xml" of the user directory into the block store.
bool LoadComboSymbolFile();
