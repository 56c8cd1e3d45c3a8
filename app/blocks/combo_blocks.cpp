#include "app/blocks/combo_blocks.h"

#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"

namespace {

const std::string& ComboCategory() {
    static const std::string name = XStr::UTF82GBK("自定义组合商品");
    return name;
}

}  // namespace

bool GetComboBlockList(std::vector<block_info>& blocks) {
    return BlockApi::GetBlockList(ComboCategory(), blocks, false) == 0;
}

bool GetComboBlockOfSymbol(const symbol_info& symbol, block_info& block) {
    if (symbol.market == 0 && symbol.code.empty()) return false;
    std::vector<block_info> blocks;
    if (!GetComboBlockList(blocks)) return false;
    for (const block_info& b : blocks)
        if (BlockApi::GetBlockIndex(b) == symbol) {
            block = b;
            return true;
        }
    return false;
}

symbol_info GetComboIndexSymbol(const std::string& block_name) {
    return BlockApi::GetBlockIndex({ComboCategory(), block_name});
}

bool LoadComboSymbolFile() { return BlockApi::Load(XPath::CombinePath(XPath::GetUserPath(), "ComboSymbol.xml")); }
