/*
 * Manages the blocks of two tabs and the members of the current block. m_tab, m_blocks, m_blockRow
 * and m_members mirror what the two lists show: FillBlockList resets everything but the tab,
 * SelectBlockRow makes a row current and FillMemberList loads its members. Symbols from the
 * picker, an imported file or a posted message meet in AddSymbolsToBlock. Edits are written to the
 * store before the lists are refilled or patched, and the announcement that follows is given
 * m_notify.
 */
#include "app/blocks/dialogs/self_select_symbol_dlg.h"

#include "app/blocks/block_files.h"
#include "app/blocks/dialogs/dragged_rows.h"
#include "app/blocks/dialogs/user_blocks.h"
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/blocks/key_wizard/wizard_keys.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/blocks/symbol_names.h"
#include "app/config/config.h"
#include "app/pages/controls/drag_list_ctrl.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "dmc/BlockApi.h"
#include "platform/winui/commdlg.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/menu.h"
#include "platform/winui/resource.h"

#include <boost/serialization/singleton.hpp>

#include <cwchar>
#include <mutex>

namespace {

using D = CSelfSelectSymbolDlg;

void RegisterSelfSelectSymbolTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"自定义板块管理";
        t.cx = 330;
        t.cy = 230;
        const DWORD list = LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
        t.items = {
            dlg::Control(L"", D::kTabs, WC_TABCONTROL, WS_TABSTOP, 6, 4, 110, 14),
            dlg::Control(L"", D::kBlocks, WC_LISTVIEW, list | LVS_SINGLESEL, 6, 20, 110, 184),
            dlg::LText(L"成份股", IDC_STATIC, 122, 8, 60, 10),
            dlg::Control(L"", D::kMembers, WC_LISTVIEW, list, 122, 20, 140, 184),
            dlg::LText(L"", D::kCount, 122, 208, 140, 10),
            dlg::PushButton(L"新建板块", D::kNewBlock, 268, 20, 56, 14),
            dlg::PushButton(L"删除板块", D::kDeleteBlock, 268, 38, 56, 14),
            dlg::PushButton(L"重命名", D::kRenameBlock, 268, 56, 56, 14),
            dlg::PushButton(L"导入▼", D::kImport, 268, 80, 56, 14),
            dlg::PushButton(L"导出", D::kExport, 268, 98, 56, 14),
            dlg::PushButton(L"添加", D::kAdd, 268, 122, 56, 14),
            dlg::PushButton(L"删除", D::kRemove, 268, 140, 56, 14),
            dlg::PushButton(L"上移", D::kUp, 268, 158, 56, 14),
            dlg::PushButton(L"下移", D::kDown, 268, 176, 56, 14),
            dlg::AutoCheckBox(L"新品种放在板块前面", D::kAddFront, 6, 208, 110, 12),
            dlg::DefPushButton(L"退出", IDOK, 268, 206, 56, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CInterfaceConfig& Interface() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig(); }

void TellNoBlock() { AfxMessageBox(L"请选择要操作的板块", MB_OK); }

// A row out of range just clears the selection, so callers may pass 0 for an empty list or -1 for
// no row.
void SelectOnly(CListCtrl* list, int row)
{
    list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0 && row < list->GetItemCount())
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

}  // namespace

CSelfSelectSymbolDlg::CSelfSelectSymbolDlg(CWnd* notify, CWnd* parent)
    : CDialog(kTemplate, parent), m_notify(notify), m_blockList(std::make_unique<CDragListCtrl>())
{
    RegisterSelfSelectSymbolTemplate();
    MapCommand(kNewBlock, &CSelfSelectSymbolDlg::OnNewBlock);
    MapCommand(kDeleteBlock, &CSelfSelectSymbolDlg::OnDeleteBlock);
    MapCommand(kRenameBlock, &CSelfSelectSymbolDlg::OnRenameBlock);
    MapCommand(kImport, &CSelfSelectSymbolDlg::OnImport);
    MapCommand(kExport, &CSelfSelectSymbolDlg::OnExport);
    MapCommand(kAdd, &CSelfSelectSymbolDlg::OnAdd);
    MapCommand(kRemove, &CSelfSelectSymbolDlg::OnRemove);
    MapCommand(kUp, &CSelfSelectSymbolDlg::OnUp);
    MapCommand(kDown, &CSelfSelectSymbolDlg::OnDown);
    MapCommand(kAddFront, &CSelfSelectSymbolDlg::OnAddFront);
}

// Destroying m_blockList needs the complete CDragListCtrl type, which is known here through its
// header.
CSelfSelectSymbolDlg::~CSelfSelectSymbolDlg() = default;

CListCtrl* CSelfSelectSymbolDlg::Members() const { return static_cast<CListCtrl*>(GetDlgItem(kMembers)); }

BOOL CSelfSelectSymbolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Ties the list object to the control made from the template. Until then it has no window, so
    // this comes before any other use of m_blockList.
    m_blockList->SubclassDlgItem(kBlocks, this);
    m_blockList->InsertColumn(0, L"", LVCFMT_LEFT, 100);
    Members()->InsertColumn(0, L"", LVCFMT_LEFT, 200);
    auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(kTabs));
    tabs->InsertItem(0, L"自选股");
    tabs->InsertItem(1, L"自定义板块");
    tabs->SetCurSel(1);
    // SetCurSel sends no TCN_SELCHANGE, so m_tab is set by hand; FillBlockList and
    // UpdateBlockButtons below both read it.
    m_tab = 1;
    CheckDlgButton(kAddFront, Interface().SelfBlockAddFront ? BST_CHECKED : BST_UNCHECKED);
    FillBlockList(0);
    UpdateBlockButtons();
    return TRUE;
}

void CSelfSelectSymbolDlg::UpdateBlockButtons()
{
    for (int id : {kNewBlock, kDeleteBlock, kRenameBlock})
        GetDlgItem(id)->EnableWindow(m_tab == 1);
}

bool CSelfSelectSymbolDlg::HasCurrentBlock() const
{
    // A row of -1 stands for no current block.
    return m_blockRow >= 0 && static_cast<size_t>(m_blockRow) < m_blocks.size();
}

block_info CSelfSelectSymbolDlg::CurrentBlock() const
{
    // Returns a copy, so the caller's block survives a refill of m_blocks; with no current row it
    // is an empty block.
    return HasCurrentBlock() ? m_blocks[static_cast<size_t>(m_blockRow)] : block_info();
}

void CSelfSelectSymbolDlg::FillBlockList(int select)
{
    m_blocks = user_blocks::TabBlocks(m_tab);
    // Reset before a row is selected: if the old and new rows were both 0, SelectBlockRow and
    // OnNotify would see no change and the new block's members would not be loaded.
    m_blockRow = -1;
    m_members.clear();
    Members()->DeleteAllItems();
    m_blockList->DeleteAllItems();
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const int row = m_blockList->InsertItem(static_cast<int>(i), user_blocks::Wide(m_blocks[i].name).c_str());
        m_blockList->SetItemData(row, i);
    }
    SelectBlockRow(select);
    // When select is out of range no member fill takes place, so the count is written here too.
    UpdateStatusText();
}

void CSelfSelectSymbolDlg::SelectBlockRow(int row)
{
    // The list can send LVN_ITEMCHANGED from within this call. OnNotify then sets m_blockRow and
    // loads the members, and the test below keeps them from being loaded a second time.
    SelectOnly(m_blockList.get(), row);
    // The list reports the selection; a row already selected is shown again here.
    if (row >= 0 && row < m_blockList->GetItemCount() && m_blockRow != row) {
        m_blockRow = row;
        FillMemberList();
    }
}

void CSelfSelectSymbolDlg::FillMemberList()
{
    // m_members and the rows are rebuilt in the same order, because OnRemove and MoveMember use a
    // row number as an index into the vector.
    m_members.clear();
    if (HasCurrentBlock())
        BlockApi::GetMemberList(CurrentBlock(), m_members);
    CListCtrl* list = Members();
    list->DeleteAllItems();
    for (size_t i = 0; i < m_members.size(); ++i)
        list->InsertItem(static_cast<int>(i), user_blocks::Wide(GetSymbolNameEx(m_members[i])).c_str());
    // A refill puts the selection back on the first member; code that wants to keep another row
    // selected has to patch the list instead.
    SelectOnly(list, 0);
    UpdateStatusText();
}

void CSelfSelectSymbolDlg::UpdateStatusText()
{
    wchar_t text[64];
    std::swprintf(text, 64, L"共%d只 选中%d只", Members()->GetItemCount(), static_cast<int>(Members()->GetSelectedCount()));
    SetDlgItemText(kCount, text);
}

// Reports whichever block is current, so it belongs after the refill that makes the changed block
// current.
void CSelfSelectSymbolDlg::Announce() { user_blocks::Announce(CurrentBlock(), m_notify); }

void CSelfSelectSymbolDlg::OnNewBlock()
{
    std::string name;
    if (!user_blocks::AskNewUserBlock(this, name))
        return;
    // m_blocks still has its old size here, which is the row of a block added at the end: with 3
    // blocks before, row 3 of 4 is selected.
    FillBlockList(static_cast<int>(m_blocks.size()));
    Announce();
}

void CSelfSelectSymbolDlg::OnDeleteBlock()
{
    const int row = m_blockList->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= m_blocks.size()) {
        TellNoBlock();
        return;
    }
    // A copy, because FillBlockList replaces m_blocks before the block is announced.
    const block_info block = m_blocks[static_cast<size_t>(row)];
    user_blocks::RemoveUserBlock(block.name);
    const int remaining = static_cast<int>(m_blocks.size()) - 1;
    // Selects the block that moved into the gap, or else the new last one. Of 4 blocks, deleting
    // row 1 selects row 1 and deleting row 3 selects row 2; deleting the only block passes -1 and
    // selects nothing.
    FillBlockList(row < remaining ? row : remaining - 1);
    // The current block is a different one by now, so the deleted block is named explicitly
    // instead of going through Announce().
    user_blocks::Announce(block, m_notify);
}

void CSelfSelectSymbolDlg::OnRenameBlock()
{
    const int row = m_blockList->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= m_blocks.size())
        return;
    std::string new_name;
    if (!user_blocks::AskRenameUserBlock(this, m_blocks[static_cast<size_t>(row)].name, new_name))
        return;
    // The store puts the renamed block last, and so does the list.
    FillBlockList(static_cast<int>(m_blocks.size()) - 1);
    // The refill has made the renamed block current, so its new name is what gets announced.
    Announce();
}

void CSelfSelectSymbolDlg::OnDragEnd(int drop, const int* dragged)
{
    // Only the user blocks can be reordered; a drop on the other tab is ignored.
    if (m_tab != 1 || !dragged)
        return;
    std::vector<int> rows;
    // The table ends at its first negative entry, or after kTableSize entries when it is full.
    for (int i = 0; i < CDragListCtrl::kTableSize && dragged[i] >= 0; ++i)
        rows.push_back(dragged[i]);
    // With blocks A, B, C, D and row 0 dropped on row 2 the order is 1 2 0 3, so the names go to
    // the store as B, C, A, D.
    const std::vector<int> order = OrderAfterDrag(static_cast<int>(m_blocks.size()), drop, rows);
    std::vector<std::string> names;
    for (int row : order)
        names.push_back(m_blocks[static_cast<size_t>(row)].name);
    // One step: the store keeps the old order when the new one cannot be taken.
    BlockApi::Reorder(user_blocks::Category(), names);
    // A single dragged row lands on index drop in either direction, so after a successful reorder
    // this selects the block that was moved.
    FillBlockList(drop);
    Announce();
}

void CSelfSelectSymbolDlg::AddSymbolsToBlock(const std::vector<symbol_info>& symbols)
{
    if (!HasCurrentBlock()) {
        TellNoBlock();
        return;
    }
    // An empty pick or import is no error and leaves the block as it is.
    if (symbols.empty()) {
        UpdateStatusText();
        return;
    }
    const block_info block = CurrentBlock();
    bool changed = false;
    // With the front option set the symbols go over in one call; without it they are added one at
    // a time in the given order.
    if (Interface().SelfBlockAddFront) {
        changed = AddBlockMembers(block, symbols);
    } else {
        // AddMember stands to the left of the || so that it runs for each symbol; the other way
        // round, the loop would add nothing more after the first success.
        for (const symbol_info& symbol : symbols)
            changed = BlockApi::AddMember(block, symbol) || changed;
    }
    // When no call reports a change the list keeps its selection and nothing is announced.
    if (changed) {
        FillMemberList();
        Announce();
    }
    UpdateStatusText();
}

void CSelfSelectSymbolDlg::OnAdd()
{
    // Checked before the picker opens, so the user does not choose symbols that have nowhere to
    // go.
    if (!HasCurrentBlock()) {
        TellNoBlock();
        return;
    }
    CSelectSymbolDlg picker(this);
    if (picker.DoModal() != IDOK)
        return;
    std::vector<symbol_info> symbols;
    picker.GetSelectedSymbols(symbols);
    AddSymbolsToBlock(symbols);
}

void CSelfSelectSymbolDlg::OnRemove()
{
    if (!HasCurrentBlock())
        return;
    CListCtrl* list = Members();
    bool removed = false;
    // The search restarts at the top after each deletion because the rows below move up. With rows
    // 1 and 2 selected, deleting row 1 turns the old row 2 into row 1, which a search continuing
    // after 1 would miss.
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list->GetNextItem(-1, LVNI_SELECTED)) {
        if (static_cast<size_t>(row) < m_members.size()) {
            BlockApi::RemoveMember(CurrentBlock(), m_members[static_cast<size_t>(row)]);
            m_members.erase(m_members.begin() + row);
        }
        // Runs even for a row without an entry in m_members; otherwise the same selected row would
        // be found again and the loop would not end.
        list->DeleteItem(row);
        removed = true;
    }
    if (!removed)
        return;
    UpdateStatusText();
    // One announcement covers the whole removal, however many rows went.
    Announce();
}

void CSelfSelectSymbolDlg::MoveMember(int step)
{
    if (!HasCurrentBlock())
        return;
    CListCtrl* list = Members();
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    // With nothing selected row is -1, and a step of 1 would make other a valid 0, so row is
    // tested separately below.
    const int other = row + step;
    if (row < 0 || other < 0 || other >= list->GetItemCount() || static_cast<size_t>(other) >= m_members.size())
        return;
    // Swapped before the store is written, because ReplaceMembers takes the complete member list
    // in its new order.
    std::swap(m_members[static_cast<size_t>(row)], m_members[static_cast<size_t>(other)]);
    // One step: a failure keeps the old members, which the list then shows again.
    if (!BlockApi::ReplaceMembers(CurrentBlock(), m_members)) {
        // Reading the members back also undoes the swap in m_members.
        FillMemberList();
        return;
    }
    // Only the two texts change places, since a refill would select row 0. The selection follows
    // the symbol, so the same step can be repeated on it. The first text is copied because the
    // next line overwrites it.
    const CString text = list->GetItemText(row, 0);
    list->SetItemText(row, 0, list->GetItemText(other, 0));
    list->SetItemText(other, 0, text);
    SelectOnly(list, other);
    UpdateStatusText();
    Announce();
}

void CSelfSelectSymbolDlg::OnAddFront()
{
    // Takes effect with the next addition, as AddSymbolsToBlock reads the setting afresh each
    // time.
    Interface().SelfBlockAddFront = IsDlgButtonChecked(kAddFront) == BST_CHECKED ? 1 : 0;
    Interface().Save();
}

void CSelfSelectSymbolDlg::OnImport()
{
    if (!HasCurrentBlock()) {
        TellNoBlock();
        return;
    }
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kImportRbk, L"从板块文件导入");
    menu.AppendMenu(MF_STRING, kImportEbk, L"从通达信格式导入");
    menu.AppendMenu(MF_STRING, kImportText, L"从文本文件导入");
    CPoint at;
    GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command. A dismissed
    // menu returns 0, which matches no filter below and ends the import.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, this));
    const wchar_t* filter = chosen == kImportRbk   ? L"自定义板块 (*.RBK)|*.RBK||"
                            : chosen == kImportEbk ? L"通达信格式 (*.EBK)|*.EBK||"
                            : chosen == kImportText ? L"文本格式 (*.TXT)|*.TXT||"
                                                    : nullptr;
    if (!filter)
        return;
    CFileDialog chooser(TRUE, L"RBK", nullptr, OFN_HIDEREADONLY, filter, this);
    if (chooser.DoModal() != IDOK)
        return;
    const std::string path = user_blocks::Gbk(chooser.GetPathName());
    std::vector<symbol_info> symbols;
    // The menu choice, not the extension of the file, decides how it is read. If the import yields
    // no symbols, AddSymbolsToBlock merely rewrites the count.
    if (chosen == kImportText)
        ImportTextFile(this, path, symbols);
    else
        ImportBlockFile(this, path, symbols, chosen == kImportRbk ? BlockFileKind::Rbk : BlockFileKind::Ebk);
    AddSymbolsToBlock(symbols);
}

void CSelfSelectSymbolDlg::OnExport()
{
    if (!HasCurrentBlock()) {
        TellNoBlock();
        return;
    }
    CFileDialog chooser(FALSE, L"RBK", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        L"自定义板块 (*.RBK)|*.RBK|自定义板块 (*.EBK)|*.EBK||", this);
    if (chooser.DoModal() != IDOK)
        return;
    std::vector<symbol_info> members;
    // Read from the store once the file is chosen, so the export does not depend on the copy in
    // m_members.
    BlockApi::GetMemberList(CurrentBlock(), members);
    ExportBlockFile(this, user_blocks::Gbk(chooser.GetPathName()), members);
}

BOOL CSelfSelectSymbolDlg::PreTranslateMessage(MSG* msg)
{
    if (OpensKeyWizard(m_hWnd, *msg)) {
        // The wizard's result is not read here, unlike in the symbol picker; this dialog takes in
        // posted symbols through OnXMessage. The key is used up either way.
        CKeyWizzardDlg wizard(this, WizardFirstKey(msg->wParam));
        wizard.DoModal();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CSelfSelectSymbolDlg::OnXMessage(XMessage* msg)
{
    if (msg->GetCode() != 3)
        return;
    // The value is copied into the vector, so nothing refers to the message once this returns. A
    // parameter that is no symbol gives null and is skipped.
    if (const auto* symbol = msg->GetParamAs<XMsgParamSymbol>(0))
        AddSymbolsToBlock({symbol->GetValue()});
}

LRESULT CSelfSelectSymbolDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_XMESSAGE) {
        // Every message received is released, handled or not.
        if (auto* msg = reinterpret_cast<XMessage*>(lp)) {
            OnXMessage(msg);
            // Comes after OnXMessage, which reads the message and must not keep a pointer to it.
            msg->Release();
        }
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

BOOL CSelfSelectSymbolDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (!hdr)
        return CDialog::OnNotify(wp, lp, result);
    if (hdr->idFrom == static_cast<UINT_PTR>(kTabs) && hdr->code == TCN_SELCHANGE) {
        const int tab = static_cast<CTabCtrl*>(GetDlgItem(kTabs))->GetCurSel();
        // A notification for the tab already shown does not reload the lists, so the current block
        // and the selected members stay.
        if (tab != m_tab) {
            m_tab = tab;
            FillBlockList(0);
        }
        UpdateBlockButtons();
        return TRUE;
    }
    if (hdr->idFrom == static_cast<UINT_PTR>(kBlocks)) {
        if (hdr->code == CDragListCtrl::kDropNotify) {
            const auto* drop = reinterpret_cast<const NMLISTVIEW*>(hdr);
            // The drop notification carries the target row in iItem and a pointer to the table of
            // dragged rows in lParam. OnDragEnd copies the rows out before it refills the list.
            OnDragEnd(drop->iItem, reinterpret_cast<const int*>(drop->lParam));
            return TRUE;
        }
        if (hdr->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
            const UINT wanted = LVIS_SELECTED | LVIS_FOCUSED;
            // Passes only the change that leaves a row both selected and focused, and only when
            // that row is not yet current, so the members are loaded once for each move.
            if ((change->uChanged & LVIF_STATE) && (change->uNewState & wanted) == wanted &&
                (change->uOldState & wanted) != wanted && change->iItem != m_blockRow) {
                m_blockRow = change->iItem;
                FillMemberList();
            }
            return TRUE;
        }
    }
    if (hdr->idFrom == static_cast<UINT_PTR>(kMembers) && hdr->code == LVN_ITEMCHANGED) {
        // Several members can be selected at once, so the count is rewritten with each row that
        // changes.
        UpdateStatusText();
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}
