#include "app/alerts/dialogs/block_export.h"

#include "app/pages/view_dialogs.h"
#include "app/shell/symbol_manager.h"
#include "dmc/BlockApi.h"
#include "platform/winui/winctrl.h"
#include "platform/winui/wnd.h"

bool ExportToChosenBlock(CWnd* parent, const std::vector<symbol_info>& symbols, block_info& chosen)
{
    chosen = block_info{};
    const auto& choose = GetViewDialogs().chooseSelfBlock;
    if (!choose || !choose(parent, chosen)) return false;
    if (chosen.category.empty() && chosen.name.empty()) return false;
    if (BlockApi::GetMemberCount(chosen) > 0 &&
        parent->MessageBox(L"选中板块有股票品种，是否删除原有板块股票品种？", L"删除板块股票品种", MB_OKCANCEL) == IDOK)
        BlockApi::ClearMember(chosen);
    AddBlockMembers(chosen, symbols);
    return true;
}
