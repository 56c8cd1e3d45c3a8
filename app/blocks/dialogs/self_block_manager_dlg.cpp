/*
 * Shows blocks on two tabs and hands back the one the user confirms. ApplyTab records the tab,
 * enables the edit buttons on tab 1 and has FillBlockList load m_blocks alongside the list rows.
 * New, delete and rename change the vector and the list together, so that a row number stays an
 * index into m_blocks. OnOK copies the selected block to m_chosen and notes its row, which the
 * next fill of that tab selects again. ChooseSelfBlock wraps this for callers.
 */
#include "app/blocks/dialogs/self_block_manager_dlg.h"

#include "app/blocks/dialogs/user_blocks.h"
#include "app/config/config.h"
#include "app/shell/symbol_manager.h"
#include "dmc/BlockApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

using D = CSelfBlockManagerDlg;

void RegisterSelfBlockManagerTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"添加到自定义板块";
        t.cx = 220;
        t.cy = 200;
        t.items = {
            dlg::Control(L"", D::kTabs, WC_TABCONTROL, WS_TABSTOP, 6, 4, 150, 14),
            dlg::Control(L"", D::kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                         6, 20, 150, 174),
            dlg::PushButton(L"新建板块", D::kNew, 162, 20, 52, 14),
            dlg::PushButton(L"删除板块", D::kDelete, 162, 40, 52, 14),
            dlg::PushButton(L"重命名", D::kRename, 162, 60, 52, 14),
            dlg::DefPushButton(L"确定", IDOK, 162, 160, 52, 14),
            dlg::PushButton(L"取消", IDCANCEL, 162, 180, 52, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CTabCtrl* Tabs(const CWnd* dlg) { return static_cast<CTabCtrl*>(dlg->GetDlgItem(D::kTabs)); }
CListCtrl* List(const CWnd* dlg) { return static_cast<CListCtrl*>(dlg->GetDlgItem(D::kList)); }

// One remembered row per tab, for the run only.
int32_t& RememberedRow(int tab)
{
    // Any tab but 0 uses slot 1, even the -1 of an unset tab. The result is a reference, so OnOK
    // can write through it.
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().AddToBlockRow[tab == 0 ? 0 : 1];
}

}  // namespace

CSelfBlockManagerDlg::CSelfBlockManagerDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterSelfBlockManagerTemplate();
    MapCommand(kNew, &CSelfBlockManagerDlg::OnNewBlock);
    MapCommand(kDelete, &CSelfBlockManagerDlg::OnDeleteBlock);
    MapCommand(kRename, &CSelfBlockManagerDlg::OnRename);
}

BOOL CSelfBlockManagerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    List(this)->InsertColumn(0, L"", LVCFMT_LEFT, 300);
    CTabCtrl* tabs = Tabs(this);
    tabs->InsertItem(0, L"自选股");
    tabs->InsertItem(1, L"自定义板块");
    tabs->SetCurSel(m_bSelfSymbolTab ? 0 : 1);
    // SetCurSel does not send TCN_SELCHANGE, so the chosen tab is applied by hand.
    ApplyTab();
    return TRUE;
}

void CSelfBlockManagerDlg::ApplyTab()
{
    // m_tab is set first because the button states and FillBlockList both depend on it.
    m_tab = Tabs(this)->GetCurSel();
    for (int id : {kNew, kDelete, kRename})
        GetDlgItem(id)->EnableWindow(m_tab == 1);
    FillBlockList();
}

void CSelfBlockManagerDlg::FillBlockList()
{
    m_blocks = user_blocks::TabBlocks(m_tab);
    CListCtrl* list = List(this);
    list->DeleteAllItems();
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const int row = list->InsertItem(static_cast<int>(i), user_blocks::Wide(m_blocks[i].name).c_str());
        list->SetItemData(row, i);
    }
    // Blocks may have been deleted since the row was noted, so it is checked against the present
    // count; a row that no longer exists leaves nothing selected.
    const int remembered = RememberedRow(m_tab);
    if (remembered >= 0 && remembered < list->GetItemCount())
        list->SetItemState(remembered, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CSelfBlockManagerDlg::SelectedRow() const
{
    // The list allows a single selection, so the first hit is the only one; -1 means no row is
    // selected.
    return List(this)->GetNextItem(-1, LVNI_SELECTED);
}

void CSelfBlockManagerDlg::AppendRow(const block_info& block)
{
    m_blocks.push_back(block);
    CListCtrl* list = List(this);
    const int row = list->InsertItem(list->GetItemCount(), user_blocks::Wide(block.name).c_str());
    list->SetItemData(row, m_blocks.size() - 1);
    // Index -1 clears both states on all rows, so the new row ends up as the only one selected and
    // focused.
    list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CSelfBlockManagerDlg::OnNewBlock()
{
    std::string name;
    if (!user_blocks::AskNewUserBlock(this, name))
        return;
    // The row is appended instead of refilling the list, because FillBlockList would select the
    // remembered row and not the new block.
    AppendRow(user_blocks::Block(name));
    user_blocks::Announce(user_blocks::Block(name));
}

void CSelfBlockManagerDlg::OnDeleteBlock()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The block is built before its row goes, since the announcement at the end still needs it.
    const block_info block = user_blocks::Block(user_blocks::Gbk(List(this)->GetItemText(row, 0)));
    user_blocks::RemoveUserBlock(block.name);
    List(this)->DeleteItem(row);
    // Keeps vector and list in step: deleting row 1 of A, B, C leaves A, C in both, and row 1 now
    // means C.
    if (static_cast<size_t>(row) < m_blocks.size())
        m_blocks.erase(m_blocks.begin() + row);
    user_blocks::Announce(block);
}

void CSelfBlockManagerDlg::OnRename()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    std::string new_name;
    if (!user_blocks::AskRenameUserBlock(this, user_blocks::Gbk(List(this)->GetItemText(row, 0)), new_name))
        return;
    // The renamed block moves to the end: renaming A to D in A, B, C gives B, C, D with D
    // selected.
    List(this)->DeleteItem(row);
    if (static_cast<size_t>(row) < m_blocks.size())
        m_blocks.erase(m_blocks.begin() + row);
    AppendRow(user_blocks::Block(new_name));
    user_blocks::Announce(user_blocks::Block(new_name));
}

void CSelfBlockManagerDlg::OnOK()
{
    const int row = SelectedRow();
    // Without a selected row m_chosen stays empty and the remembered row keeps its value, yet the
    // dialog still closes with IDOK.
    if (row >= 0 && static_cast<size_t>(row) < m_blocks.size()) {
        m_chosen = m_blocks[static_cast<size_t>(row)];
        RememberedRow(m_tab) = row;
    }
    CDialog::OnOK();
}

BOOL CSelfBlockManagerDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kTabs) && hdr->code == TCN_SELCHANGE) {
        ApplyTab();
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

bool ChooseSelfBlock(CWnd* parent, block_info& chosen, bool watchListsFirst)
{
    CSelfBlockManagerDlg choice(parent);
    // Has to be set before DoModal, because OnInitDialog reads it to pick the first tab.
    choice.m_bSelfSymbolTab = watchListsFirst;
    if (choice.DoModal() != IDOK)
        return false;
    // Written only after confirmation, so cancelling leaves the caller's block untouched.
    chosen = choice.GetSelectedBlock();
    return true;
}
