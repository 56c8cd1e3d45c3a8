#include "app/lists/quote/block_members.h"

#include "app/shell/symbol_manager.h"
#include "dmc/BlockApi.h"

bool ReplaceBlockMembers(const block_info& block, const std::vector<symbol_info>& members)
{
    if (!BlockApi::Has(block)) return false;
    std::vector<symbol_info> old;
    BlockApi::GetMemberList(block, old);
    BlockApi::ClearMember(block);
    if (members.empty() || AddBlockMembers(block, members)) return true;
    BlockApi::ClearMember(block);
    BlockApi::AddMembers(block, old);
    return false;
}
