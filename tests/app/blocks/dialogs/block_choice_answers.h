// Answers the block choice dialog as a user does, for the tests of the windows that open it.
#pragma once

#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/blocks/dialogs/user_blocks.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"

// Every block choice that opens: the tab of the block's category, the block's row, 确定; a block
// that the dialog does not list (an empty one) cancels it.
inline void AnswerBlockChoice(const block_info& block)
{
    using D = CSelfBlockManagerDlg;
    qen::winui::testing::OnModalLoop([block](CWnd* dialog) {
        auto* tabs = static_cast<CTabCtrl*>(dialog->GetDlgItem(D::kTabs));
        const int tab = block.category == user_blocks::Category() ? 1 : 0;
        if (tabs->GetCurSel() != tab) {
            tabs->SetCurSel(tab);
            NMHDR change{tabs->GetSafeHwnd(), static_cast<UINT_PTR>(D::kTabs), TCN_SELCHANGE};
            dialog->SendMessage(WM_NOTIFY, D::kTabs, reinterpret_cast<LPARAM>(&change));
        }
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(D::kList));
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, 0).GetString() != user_blocks::Wide(block.name)) continue;
            list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
            return;
        }
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}
