/*
 * Runs the modal list of composites: a virtual list view shows the rows of m_blocks, and the
 * buttons change the block store through the combo_blocks functions. A successful add, modify or
 * delete ends in Changed, which sets m_changed (definitions not saved yet) and m_recompute
 * (K-lines not recomputed yet) and reloads the rows. Close settles both flags, or the refresh-all
 * button does so earlier, and saving comes before recomputing in both. Changes reach the store at
 * once, so leaving the dialog by any button keeps them.
 */
#include "app/blocks/combo_dialogs/combo_manage_dlg.h"

#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_dialogs/combo_refresh_run.h"
#include "app/blocks/combo_dialogs/combo_setup_dlg.h"
#include "app/blocks/combo_shell_hooks.h"
#include "base/common/xstr.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <mutex>

namespace {

using D = CComboSymbolManageDlg;

void RegisterManageTemplate()
{
    // Each constructed dialog calls this, but the template needs registering only once per
    // process.
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"自定义组合商品";
        t.cx = 300;
        t.cy = 170;
        // LVS_OWNERDATA means the list keeps no text and asks for each cell through
        // LVN_GETDISPINFO. LVS_SINGLESEL lets SelectedRow treat the first selected row as the only
        // one.
        t.items = {
            dlg::Control(L"", D::kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 6,
                         232, 158),
            dlg::PushButton(L"添加", D::kAdd, 244, 6, 50, 14),
            dlg::PushButton(L"修改", D::kModify, 244, 24, 50, 14),
            dlg::PushButton(L"删除", D::kDelete, 244, 42, 50, 14),
            dlg::PushButton(L"全部刷新", D::kRefreshAll, 244, 60, 50, 14),
            dlg::PushButton(L"退出", IDCANCEL, 244, 150, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CListCtrl* List(const CWnd* dlg) { return static_cast<CListCtrl*>(dlg->GetDlgItem(D::kList)); }

symbol_info IndexSymbol(const std::string& code) { return {kComboMarket, code}; }

}  // namespace

CComboSymbolManageDlg::CComboSymbolManageDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterManageTemplate();
    MapCommand(kAdd, &CComboSymbolManageDlg::OnAdd);
    MapCommand(kModify, &CComboSymbolManageDlg::OnModify);
    MapCommand(kDelete, &CComboSymbolManageDlg::OnDelete);
    MapCommand(kRefreshAll, &CComboSymbolManageDlg::OnRefreshAll);
}

BOOL CComboSymbolManageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl* list = List(this);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The column order has to match the sub-item numbers in GetRowText, from 0 for the code to 4
    // for the method.
    int column = 0;
    for (const auto& [title, width] : {std::pair<const wchar_t*, int>{L"品种代码", 60},
                                       {L"品种名称", 120},
                                       {L"成份股", 50},
                                       {L"起始日期", 60},
                                       {L"组合方式", 100}})
        list->InsertColumn(column++, title, LVCFMT_LEFT, width);
    ReadList();
    return TRUE;
}

void CComboSymbolManageDlg::ReadList()
{
    // Cleared first, so a block list that cannot be read does not leave the old rows standing.
    m_blocks.clear();
    GetComboBlockList(m_blocks);
    CListCtrl* list = List(this);
    // Row -1 addresses all rows. A virtual list remembers selection by row number, so without this
    // a deleted row 2 would leave the former row 3 selected in its place.
    list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetItemCountEx(static_cast<int>(m_blocks.size()), 0);
    list->Invalidate();
    UpdateButtons();
}

int CComboSymbolManageDlg::SelectedRow() const
{
    const int row = List(this)->GetNextItem(-1, LVNI_SELECTED);
    // The list's row is checked against m_blocks, so callers may index the vector with any result
    // that is not -1.
    return row >= 0 && static_cast<size_t>(row) < m_blocks.size() ? row : -1;
}

void CComboSymbolManageDlg::UpdateButtons()
{
    const bool selected = SelectedRow() >= 0;
    GetDlgItem(kModify)->EnableWindow(selected);
    GetDlgItem(kDelete)->EnableWindow(selected);
}

void CComboSymbolManageDlg::Changed()
{
    m_changed = true;
    m_recompute = true;
    ReadList();
    // The composite list views reload.
    if (const auto& broadcast = GetComboShellHooks().broadcastBlock) broadcast({ComboCategory(), ComboCategory()});
}

void CComboSymbolManageDlg::OnAdd()
{
    CComboSymbolSetupDlg setup(this);
    // The empty date makes SetValues choose the day one year ago, and method 1 preselects 流通股本权重.
    setup.SetValues("", "", qen::xdate(), 1);
    // The same dialog object is shown again after a refused name or code, so the user's entries
    // and members are still there to correct.
    while (setup.DoModal() == IDOK) {
        std::string name, code;
        qen::xdate begin;
        int method = 0;
        setup.GetValues(name, code, begin, method);
        // Checked here although CreateCombo refuses the name too, because its false would not tell
        // the user the reason or allow another try.
        if (HasComboBlock(name)) {
            MessageBox(XStr::ASC2UNC(XStr::UTF82GBK("组合商品[") + name + XStr::UTF82GBK("]已存在, 请改用另外的名字")));
            continue;
        }
        // Composites are looked up by index symbol, so two of them sharing one code could not be
        // told apart.
        if (IsComboSymbol(IndexSymbol(code))) {
            MessageBox(XStr::ASC2UNC(XStr::UTF82GBK("代码[") + code + XStr::UTF82GBK("]已分配给了其它商品, 请修改")));
            continue;
        }
        if (!CreateCombo(name, code, begin, method)) {
            MessageBox(L"生成组合商品失败");
            return;
        }
        std::vector<symbol_info> members;
        setup.GetMembers(members);
        // Members go in only after CreateCombo, since SetComboMembers refuses a name that has no
        // block.
        if (!SetComboMembers(name, members)) {
            // Left in place, the half-made composite would be saved with the next change.
            RemoveCombo(name);
            MessageBox(L"保存组合商品成份股失败");
            return;
        }
        Changed();
        return;
    }
}

void CComboSymbolManageDlg::OnModify()
{
    const int row = SelectedRow();
    if (row < 0) return;
    const std::string name = m_blocks[static_cast<size_t>(row)].name;
    const std::string old_code = GetComboIndexCode(name);
    qen::xdate begin;
    // A failed read is not fatal: SetValues replaces an invalid date with the day one year ago,
    // and the method stays 0.
    GetComboBeginDate(name, begin);
    int method = 0;
    GetComboMethod(name, method);
    std::vector<symbol_info> members;
    // Stops here when the members cannot be read, because confirming the dialog would replace the
    // stored ones with an incomplete list.
    if (!GetComboMembers(name, members)) {
        MessageBox(L"读取板块成份股失败");
        return;
    }
    CComboSymbolSetupDlg setup(this);
    setup.SetModifyMode(true);
    setup.SetValues(name, old_code, begin, method);
    setup.SetMembers(members);
    while (setup.DoModal() == IDOK) {
        std::string ignored_name, code;
        setup.GetValues(ignored_name, code, begin, method);
        // An unchanged code already belongs to this composite, so looking it up would refuse every
        // edit that keeps it. Only a new code is checked.
        if (code != old_code && IsComboSymbol(IndexSymbol(code))) {
            MessageBox(XStr::ASC2UNC(XStr::UTF82GBK("代码[") + code + XStr::UTF82GBK("]已分配给了其它商品, 请修改")));
            continue;
        }
        if (!ModifyCombo(name, code, begin, method)) {
            MessageBox(L"更新组合商品失败");
            return;
        }
        setup.GetMembers(members);
        if (!SetComboMembers(name, members)) {
            MessageBox(L"保存组合商品成份股失败");
            return;
        }
        Changed();
        return;
    }
}

void CComboSymbolManageDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0) return;
    if (!RemoveCombo(m_blocks[static_cast<size_t>(row)].name)) {
        MessageBox(L"删除失败");
        return;
    }
    Changed();
}

void CComboSymbolManageDlg::OnRefreshAll()
{
    // The flag is cleared after saving, so Close does not write the same definitions again.
    if (m_changed) {
        SaveComboSymbolFile();
        m_changed = false;
    }
    m_recompute = true;
    RunComboRefresh(this);
    // Close has nothing left to recompute after this, unless another change follows.
    m_recompute = false;
}

void CComboSymbolManageDlg::Close()
{
    // EndDialog comes last because the refresh windows use this dialog as their owner. The result
    // is IDCANCEL in every case, so callers cannot tell from it whether something changed.
    if (m_changed) {
        SaveComboSymbolFile();
        m_changed = false;
    }
    if (m_recompute) {
        RunComboRefresh(this);
        m_recompute = false;
    }
    EndDialog(IDCANCEL);
}

void CComboSymbolManageDlg::OnOK() { Close(); }

void CComboSymbolManageDlg::OnCancel() { Close(); }

void CComboSymbolManageDlg::GetRowText(NMHDR* hdr) const
{
    LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
    // Without a text request or a buffer there is nothing to fill; a size of 0 would also make the
    // cchTextMax - 1 below negative.
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    std::wstring text;
    if (item.iItem >= 0 && static_cast<size_t>(item.iItem) < m_blocks.size()) {
        const std::string& name = m_blocks[static_cast<size_t>(item.iItem)].name;
        switch (item.iSubItem) {
        case 0: text = XStr::ASC2UNC(GetComboIndexCode(name)).GetString(); break;
        case 1: text = XStr::ASC2UNC(name).GetString(); break;
        case 2: text = std::to_wstring(GetComboMemberCount(name)); break;
        case 3: {
            qen::xdate begin;
            // A missing or invalid date leaves the cell empty.
            if (GetComboBeginDate(name, begin) && begin.isvalid()) {
                wchar_t date[16];
                std::swprintf(date, 16, L"%08u", static_cast<unsigned>(begin.get_date()));
                text = date;
            }
            break;
        }
        case 4: {
            int method = 0;
            if (GetComboMethod(name, method)) text = GetComboMethodName(method);
            break;
        }
        default: break;
        }
    }
    // One place is kept for the terminator: a buffer of 260 takes at most 259 characters. A row
    // outside m_blocks gives an empty string.
    const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::wmemcpy(item.pszText, text.data(), n);
    item.pszText[n] = 0;
}

BOOL CComboSymbolManageDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kList)) {
        if (hdr->code == LVN_GETDISPINFO) {
            GetRowText(hdr);
            return TRUE;
        }
        // Selection changes only update the buttons and still go on to the base class, while a
        // text request is fully answered above.
        if (hdr->code == LVN_ITEMCHANGED) UpdateButtons();
    }
    return CDialog::OnNotify(wp, lp, result);
}
