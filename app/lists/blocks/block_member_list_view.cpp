#include "app/lists/blocks/block_member_list_view.h"

#include "app/shell/cmd_ids.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

IMPLEMENT_DYNCREATE(CBlockMemberListView, CNQuoteListView)

void CBlockMemberListView::ChangeSymbol(const symbol_info& symbol)
{
    // The quote list's own symbol handling (related pages) does not apply to a member list.
    if (symbol.code.empty() || QuoApi::GetSymbolSecid(symbol) != kBlockIndexSection) return;
    const block_info block = BlockApi::GetBlockInfoByIndex(symbol);
    if (block.category.empty() && block.name.empty()) return;
    const XMsgSender self(this);
    self.PostCommand(static_cast<unsigned long>(GetBlockCmdId(block)));
    self.PostForce(1);
}
