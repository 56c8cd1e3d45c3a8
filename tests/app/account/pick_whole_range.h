// The data dialogs' "添加" clicked as the user does, with the symbol picker answered by taking
// every symbol of one range of its first tab.
#pragma once

#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"

#include <string>

namespace account_test {

// Clicks the dialog's "添加" (27003); the picker takes the whole range of that row text. The
// picker's caption comes back.
inline std::wstring AddWholeRange(CWnd* dialog, const std::wstring& range)
{
    namespace ui = qen::winui::testing;
    std::wstring caption;
    ui::OnModalLoop([&](CWnd* picker) {
        CString text;
        picker->GetWindowText(text);
        caption = text.GetString();
        auto* ranges = static_cast<CListCtrl*>(picker->GetDlgItem(CSelectSymbolDlg::kRanges));
        for (int row = 0; row < ranges->GetItemCount(); ++row) {
            if (ranges->GetItemText(row, 0) != CString(range.c_str()))
                continue;
            CRect r;
            ranges->GetItemRect(row, &r, LVIR_LABEL);
            ui::Click(ranges, CPoint(r.left + 4, r.CenterPoint().y));
        }
        picker->SendMessage(WM_COMMAND, MAKEWPARAM(CSelectSymbolDlg::kSelectAll, BN_CLICKED), 0);
        picker->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    CWnd* add = dialog->GetDlgItem(27003);
    CRect r;
    add->GetClientRect(&r);
    ui::Click(add, r.CenterPoint());
    ui::OnModalLoop({});
    return caption;
}

}  // namespace account_test
