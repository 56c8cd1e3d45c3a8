/*
 * Shows the ex-rights table in a list control, using a dialog template built in code. SetXdrList
 * and SetSymbol must be called before the dialog opens, because OnInitDialog builds the table once
 * from what they stored.
 */
#include "app/chartviews/xdr_dlg.h"

#include "app/chartviews/xdr_dlg_table.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/listctrl.h"

#include <mutex>

namespace {

constexpr int kDateWidth = 70;
constexpr int kValueWidth = 100;

void RegisterXdrTemplate()
{
    static std::once_flag once;
    // The template is registered once per process, however many dialogs are constructed.
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CXDRDlg::kTemplate;
        t.caption = L"权息资料";
        t.cx = 300;
        t.cy = 190;
        t.items = {
            dlg::Control(L"", CXDRDlg::kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 286, 156),
            dlg::DefPushButton(L"关闭", IDOK, 243, 170, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CXDRDlg::CXDRDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterXdrTemplate(); }

BOOL CXDRDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = static_cast<CListCtrl*>(GetDlgItem(kList));
    list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // The symbol's section picks the fund or stock layout, which decides both the column count and
    // the values in each row.
    const XdrTable table = XdrBuildTable(m_records, XdrIsFundSection(QuoApi::GetSymbolSecid(m_symbol)));
    for (size_t c = 0; c < table.columns.size(); ++c)
        list->InsertColumn(static_cast<int>(c), table.columns[c], LVCFMT_LEFT, c == 0 ? kDateWidth : kValueWidth);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        // InsertItem creates the row with its date, and the remaining cells can be set only on a
        // row that exists, so that loop starts at column 1.
        list->InsertItem(static_cast<int>(r), row[0]);
        for (size_t c = 1; c < row.size(); ++c) list->SetItemText(static_cast<int>(r), static_cast<int>(c), row[c]);
    }
    return TRUE;
}
