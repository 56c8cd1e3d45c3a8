/*
 * Lists the store's formulas in a tree filtered by tab and runs the commands that create, edit,
 * delete, find, preview, export and import them. BuildTree refills m_list from the store and keeps
 * each record's raw address as item data, while the shared pointers in m_list keep those records
 * alive; a record must therefore be in m_list before an item may refer to it. New, modify and
 * delete patch the tree in place, whereas an import or a tab change rebuilds it. Commands that
 * change the set of formulas also call RebuildWizardItems, so that the hot key items follow.
 */
#include "app/formulas/dialogs/formula_manager_dlg.h"

#include "app/blocks/input_string_dlg.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/dialogs/formula_export_dlg.h"
#include "app/formulas/dialogs/formula_manager_templates.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/hot_key.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "platform/winui/commdlg.h"

#include <boost/serialization/singleton.hpp>

#include <cwctype>
#include <filesystem>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

constexpr const wchar_t* kFileFilter = L"指标文件 (*.rch)|*.rch||";

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

}  // namespace

CFormulaManagerDlg::CFormulaManagerDlg(CWnd* target, CWnd* parent) : CDialog(kTemplate, parent), m_target(target)
{
    RegisterFormulaManagerTemplates();
}

BOOL CFormulaManagerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(kTabs, this);
    m_tree.SubclassDlgItem(kTree, this);
    m_images.Create(kImages, 16, 1, RGB(255, 255, 255));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    m_tabs.InsertItem(kTabGroups, L"公式组");
    m_tabs.InsertItem(kTabAll, L"全部");
    m_tabs.InsertItem(kTabSystem, L"系统");
    m_tabs.InsertItem(kTabUser, L"用户");
    // Selecting a tab by code sends no TCN_SELCHANGE, so the tree has to be built by an explicit
    // call, as in ShowTab too.
    m_tabs.SetCurSel(kTabGroups);
    BuildTree();
    return TRUE;
}

void CFormulaManagerDlg::ShowTab(int tab)
{
    m_tabs.SetCurSel(tab);
    BuildTree();
}

void CFormulaManagerDlg::BuildTree()
{
    const int tab = m_tabs.GetCurSel();
    m_list.clear();
    Store().GetAllStudies(m_list);
    m_types.Reset(tab != kTabAll);
    for (const TAF_StudyPtr& study : m_list) {
        HTREEITEM parent = nullptr;
        if (tab == kTabAll) {
            const FormulaPlace place = SplitTypePath(study->typePath);
            if (place.type.empty()) continue;  // no type in the path: not on this tab
            parent = m_types.TypeItem(place.type);
        } else {
            if (tab == kTabSystem && !(study->flags & kStudySystem)) continue;
            if (tab == kTabUser && !(study->flags & kStudyUser)) continue;
            parent = m_types.GroupOrOther(study->typePath);
        }
        m_types.InsertFormula(parent, FormulaLabel(*study, true), reinterpret_cast<DWORD_PTR>(study.get()));
    }
    m_types.ExpandFirst();
    // The last match is a handle into the tree just discarded, so the next search starts at the
    // root again.
    m_found = nullptr;
    UpdateButtons();
}

// Gives nullptr for no selection and also for an item whose data is 0. The record is owned through
// m_list, so the raw pointer must not be kept across a BuildTree.
const TAF_StudyInfo* CFormulaManagerDlg::SelectedFormula() const
{
    const HTREEITEM item = m_tree.GetSelectedItem();
    return item ? reinterpret_cast<const TAF_StudyInfo*>(m_tree.GetItemData(item)) : nullptr;
}

// Finds the shared pointer behind an item by comparing addresses with m_list, without
// dereferencing the item's pointer. Holding the result keeps the record alive even if the list is
// rebuilt.
TAF_StudyPtr CFormulaManagerDlg::RecordOf(HTREEITEM item) const
{
    const auto* raw = item ? reinterpret_cast<const TAF_StudyInfo*>(m_tree.GetItemData(item)) : nullptr;
    for (const TAF_StudyPtr& study : m_list)
        if (study.get() == raw) return study;
    return nullptr;
}

void CFormulaManagerDlg::UpdateButtons()
{
    const TAF_StudyInfo* study = SelectedFormula();
    GetDlgItem(kModify)->EnableWindow(study != nullptr);
    GetDlgItem(kPreview)->EnableWindow(study != nullptr);
    GetDlgItem(kDelete)->EnableWindow(study && !(study->flags & kStudySystem));
}

void CFormulaManagerDlg::RebuildWizardItems()
{
    boost::serialization::singleton<CHotKey>::get_mutable_instance().BuildFormulaItems();
}

BOOL CFormulaManagerDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
            case kNew: OnNew(); return TRUE;
            case kModify: OnModify(); return TRUE;
            case kDelete: OnDelete(); return TRUE;
            case kFind: OnFind(); return TRUE;
            case kPreview: OnPreview(); return TRUE;
            case kExport: OnExport(); return TRUE;
            case kImport: OnImport(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

BOOL CFormulaManagerDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr->idFrom == static_cast<UINT_PTR>(kTabs) && hdr->code == TCN_SELCHANGE) {
        BuildTree();
        return TRUE;
    }
    if (hdr->idFrom == static_cast<UINT_PTR>(kTree)) {
        if (hdr->code == TVN_SELCHANGED) {
            UpdateButtons();
            return TRUE;
        }
        if (hdr->code == NM_CLICK) OnTreeClick();
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CFormulaManagerDlg::OnTreeClick()
{
    const DWORD pos = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
    m_tree.ScreenToClient(&point);
    UINT flags = 0;
    // Selects the item under the cursor for hits on its icon, label or state image; hits beside
    // these, such as on the expand button, leave the selection alone here.
    if (const HTREEITEM item = m_tree.HitTest(point, &flags); item && (flags & TVHT_ONITEM)) m_tree.SelectItem(item);
}

void CFormulaManagerDlg::InsertSaved(const TAF_StudyPtr& study)
{
    // Listed first, so that the record has an owner before an item points to it, and even when the
    // tree has no matching group and no item is added.
    m_list.push_back(study);
    const HTREEITEM group = m_types.FindGroupItem(study->typePath);
    if (!group) return;
    const HTREEITEM item = m_types.InsertFormula(group, FormulaLabel(*study, true), reinterpret_cast<DWORD_PTR>(study.get()));
    m_tree.Expand(group, TVE_EXPAND);
    m_tree.SelectItem(item);
}

void CFormulaManagerDlg::OnNew()
{
    const HTREEITEM item = m_tree.GetSelectedItem();
    const HTREEITEM parent = item ? m_tree.GetParentItem(item) : nullptr;
    if (!parent) {
        AfxMessageBox(L"请选择指标类型！", MB_OK);
        return;
    }
    std::string path;
    if (const TAF_StudyPtr study = RecordOf(item); study && m_types.IsTypeItem(parent)) {
        // A formula listed straight under its type (tab "全部"): its label is no group, its own
        // path is.
        path = study->typePath;
    } else {
        // A formula in a group has a grandparent, so type and group are its two ancestors. A
        // selected group has only the type above it, so the item itself is the group. Both cases
        // yield "type/group".
        const HTREEITEM grand = m_tree.GetParentItem(parent);
        const HTREEITEM group = grand ? parent : item;
        const HTREEITEM type = grand ? grand : parent;
        path = XStr::UNC2ASC(m_tree.GetItemText(type)) + "/" + XStr::UNC2ASC(m_tree.GetItemText(group));
    }
    CFormulaEditDlg editor(m_target, this);
    editor.SetTypePath(path);
    if (editor.DoModal() != IDOK) return;
    const TAF_StudyPtr saved = editor.GetStudy();
    if (!saved) {
        AfxMessageBox(L"新建指标失败！", MB_OK);
        return;
    }
    InsertSaved(saved);
    RebuildWizardItems();
}

void CFormulaManagerDlg::OnModify()
{
    const HTREEITEM item = m_tree.GetSelectedItem();
    const TAF_StudyPtr study = RecordOf(item);
    if (!study) {
        AfxMessageBox(L"请选择要修改的指标", MB_OK);
        return;
    }
    // Copied before the editor runs, to tell a rename or a flag change from the saved record
    // afterwards.
    const std::string name = study->name;
    const uint32_t flags = study->flags;
    CFormulaEditDlg editor(m_target, this);
    editor.SetStudy(name);
    if (editor.DoModal() != IDOK) return;
    const TAF_StudyPtr saved = editor.GetStudy();
    if (!saved) return;
    if (saved->name == name) {
        // The same formula: its item stays where and as it is, now standing for the new record.
        m_list.push_back(saved);
        m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(saved.get()));
        if (saved->flags != flags) RebuildWizardItems();
        return;
    }
    // Under a new name in kModeExisting the old item goes before the new one is inserted; in any
    // other mode the old item stays beside it.
    if (editor.GetMode() == CFormulaEditDlg::kModeExisting) {
        m_tree.DeleteItem(item);
        RebuildWizardItems();
        if (!Store().SaveUserStudies()) AfxMessageBox(L"保存指标失败！", MB_OK);
    }
    InsertSaved(saved);
    RebuildWizardItems();
}

void CFormulaManagerDlg::OnDelete()
{
    const HTREEITEM item = m_tree.GetSelectedItem();
    const TAF_StudyInfo* study = SelectedFormula();
    if (!study || (study->flags & kStudySystem)) return;
    if (MessageBox(L"您确定要删除选中指标吗？", L"删除指标", MB_OKCANCEL) != IDOK) return;
    // The record outlives its removal from the store because m_list still shares it, so its name
    // stays readable during the call.
    Store().RemoveStudy(study->name);
    m_tree.DeleteItem(item);
    RebuildWizardItems();
    // The store keeps the deletion for this run; the user learns that the file still has it.
    if (!Store().SaveUserStudies()) AfxMessageBox(L"保存指标失败！", MB_OK);
}

void CFormulaManagerDlg::OnPreview()
{
    if (const TAF_StudyInfo* study = SelectedFormula()) XMsgSender(m_target).PostTAFormula(study->name, -1);
}

void CFormulaManagerDlg::OnFind()
{
    CString text(m_keyword);
    if (InputStringBox(L"查找", L"请输入查找关键字(按F3查找下一个)", text, this) != IDOK) return;
    m_keyword = text.GetString();
    m_found = nullptr;
    FindNext();
}

void CFormulaManagerDlg::FindNext()
{
    // A repeated search starts after the last match, skipping that item itself; a new one tests
    // from the root on. When nothing more is found, the match and the selection stay as they are.
    const HTREEITEM match = m_found ? SearchFrom(m_found, false, true) : SearchFrom(m_tree.GetRootItem(), true, true);
    if (!match) return;
    m_found = match;
    m_tree.EnsureVisible(match);
    m_tree.SelectItem(match);
    m_tree.SetFocus();
}

// With `test` false the item and its children are passed over, because they have been searched
// already. `climb` is true only for the outer call: a nested call returns nullptr at the end of
// its siblings, and its caller goes on. From the last formula of a group, the walk climbs to the
// group without testing it, moves to the next group and searches its children.
HTREEITEM CFormulaManagerDlg::SearchFrom(HTREEITEM item, bool test, bool climb) const
{
    // Forward in tree order from `item` to the end, without wrapping; siblings are walked in a
    // loop so that long groups do not nest the calls.
    const std::wstring keyword = Upper(m_keyword);
    for (HTREEITEM at = item; at;) {
        if (test) {
            // Items with data 0 are never matches, but their children are still searched.
            // Upper-casing both sides makes the comparison ignore case.
            if (m_tree.GetItemData(at) && Upper(m_tree.GetItemText(at).GetString()).find(keyword) != std::wstring::npos)
                return at;
            if (const HTREEITEM child = m_tree.GetChildItem(at))
                if (const HTREEITEM found = SearchFrom(child, true, false)) return found;
        }
        if (const HTREEITEM next = m_tree.GetNextSiblingItem(at)) {
            at = next;
            test = true;
            continue;
        }
        if (!climb) return nullptr;
        at = m_tree.GetParentItem(at);
        test = false;
    }
    return nullptr;
}

BOOL CFormulaManagerDlg::PreTranslateMessage(MSG* msg)
{
    // Handled before dispatch, so F3 works whichever control of the dialog has the focus; messages
    // for other windows pass on.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F3 && m_hWnd && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        if (m_keyword.empty()) OnFind();
        else FindNext();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CFormulaManagerDlg::OnExport()
{
    CFileDialog chooser(FALSE, L"rch", nullptr, OFN_HIDEREADONLY, kFileFilter, this);
    if (chooser.DoModal() != IDOK) return;
    const CString path = chooser.GetPathName();
    // An export replaces the whole file: the user's other formulas in it would be lost unasked.
    std::error_code ec;
    // The error_code overload reports a failed check as false instead of throwing.
    if (std::filesystem::exists(std::filesystem::path(path.str()), ec)) {
        CString question;
        question.Format(L"%s 已存在。\n要替换它吗？", path.GetString());
        if (MessageBox(question, L"导出", MB_YESNO | MB_ICONWARNING) != IDYES) return;
    }
    CFormulaExportDlg dlg(m_target, false, this);
    dlg.SetPath(qen::text::wide_to_utf8(path.GetString()));
    dlg.DoModal();
}

void CFormulaManagerDlg::OnImport()
{
    CFileDialog chooser(TRUE, L"rch", nullptr, OFN_HIDEREADONLY, kFileFilter, this);
    if (chooser.DoModal() != IDOK) return;
    CFormulaExportDlg dlg(m_target, true, this);
    dlg.SetPath(qen::text::wide_to_utf8(chooser.GetPathName().GetString()));
    if (dlg.DoModal() != IDOK) return;
    // The imported records are not in m_list yet, so a full rebuild is needed to show them.
    BuildTree();
    RebuildWizardItems();
}
