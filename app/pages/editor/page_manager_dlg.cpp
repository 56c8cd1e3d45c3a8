/*
 * Lists the user's pages in one column and acts on the selected row. Opening posts the row's text
 * to the parent window as a message, while deleting calls the page frame directly. Both take the
 * row from Selected, which finds one only after OnInitDialog has attached the list control.
 */
#include "app/pages/editor/page_manager_dlg.h"

#include "app/pages/page_frame.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>
#include <vector>

namespace {

void RegisterManagerTemplate()
{
    static std::once_flag once;
    // The constructor runs for each dialog, but the template is built and registered by the first
    // one only.
    std::call_once(once, [] {
        using D = CPageManagerDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"版面管理";
        t.cx = 230;
        t.cy = 170;
        t.items = {
            dlg::Control(L"", D::kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 8, 8, 160, 154),
            dlg::DefPushButton(L"打开版面", IDOK, 176, 8, 48, 14),
            dlg::PushButton(L"删除版面", D::kDelete, 176, 28, 48, 14),
            dlg::PushButton(L"关闭", IDCANCEL, 176, 48, 48, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CPageManagerDlg::CPageManagerDlg(CPageFrame* pages, CWnd* parent) : CDialog(kTemplate, parent), m_pages(pages)
{
    // The base class has only been given the template's number, so the template must be registered
    // before the dialog window is created from it.
    RegisterManagerTemplate();
    MapCommand(kDelete, &CPageManagerDlg::OnDelete);
}

BOOL CPageManagerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kList, this);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, L"方案名称", LVCFMT_LEFT, kNameColumnWidth);
    std::vector<CString> names;
    if (m_pages) m_pages->GetUserPageNames(names);
    for (const CString& name : names) m_list.InsertItem(m_list.GetItemCount(), name);
    return TRUE;
}

int CPageManagerDlg::Selected() const
{
    // Starting at -1 searches from the first row. The list is single-selection, so the first hit
    // is the only one; -1 means no selection or no list window yet.
    return m_list.GetSafeHwnd() ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CPageManagerDlg::OnOK()
{
    // Without a selected row or a parent nothing is posted, and OK just closes the dialog.
    if (const int row = Selected(); row >= 0 && m_pParentWnd) {
        auto* msg = new XMessage(2);
        msg->AddParam(std::make_shared<XMsgParamString>("Page", XStr::UNC2ASC(m_list.GetItemText(row, 0))));
        XMsgSender(m_pParentWnd).Post(msg);
        // Drops the reference held since new; msg must not be used below this line.
        msg->Release();
    }
    CDialog::OnOK();
}

void CPageManagerDlg::OnDelete()
{
    const int row = Selected();
    if (row < 0 || !m_pages) return;
    if (m_pages->DeletePage(XStr::UNC2ASC(m_list.GetItemText(row, 0)))) m_list.DeleteItem(row);
}

BOOL CPageManagerDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    if (header && header->idFrom == kList && header->code == NM_DBLCLK) {
        const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lp);
        // A double click below the last row gives iItem -1 and is swallowed. OnOK reads the
        // selection, not iItem, and so relies on the click having selected the row.
        if (activate->iItem >= 0) OnOK();
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}
