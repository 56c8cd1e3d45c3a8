/*
 * Resets the caller's block, has the user choose one and fills it, stopping when the choice fails
 * or comes back without category and name.
 */
#include "app/alerts/dialogs/block_export.h"

#include "app/blocks/dialogs/fill_chosen_block.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"

bool ExportToChosenBlock(CWnd* parent, const std::vector<symbol_info>& symbols, block_info& chosen)
{
    chosen = block_info{};
    if (!ChooseSelfBlock(parent, chosen)) return false;
    if (chosen.category.empty() && chosen.name.empty()) return false;
    return FillChosenBlock(parent, chosen, symbols);
}
