/*
 * Chooses between two ways of writing the symbols: a confirmed replacement goes through
 * ReplaceMembers, while an empty block, which skips the question, or a cancelled one goes through
 * AddBlockMembers.
 */
#include "app/blocks/dialogs/fill_chosen_block.h"

#include "app/shell/symbol_manager.h"
#include "dmc/BlockApi.h"
#include "platform/winui/winctrl.h"
#include "platform/winui/wnd.h"

bool FillChosenBlock(CWnd* parent, const block_info& block, const std::vector<symbol_info>& symbols)
{
    std::vector<symbol_info> old;
    BlockApi::GetMemberList(block, old);
    if (!old.empty() && ::MessageBox(parent ? parent->GetSafeHwnd() : nullptr,
                                     L"选中板块有股票品种，是否删除原有板块股票品种？", L"删除板块股票品种",
                                     MB_OKCANCEL) == IDOK)
        return BlockApi::ReplaceMembers(block, symbols);
    return AddBlockMembers(block, symbols);
}
