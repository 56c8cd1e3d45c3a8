/*
 * Tries the composite blocks first and falls back to the quote module.
 */
#include "app/blocks/symbol_names.h"

#include "app/blocks/combo_blocks.h"
#include "dmc/QuoApi.h"

std::string GetSymbolNameEx(const symbol_info& symbol)
{
    block_info block;
    if (GetComboBlockOfSymbol(symbol, block)) return block.name;
    return QuoApi::GetSymbolName(symbol);
}
