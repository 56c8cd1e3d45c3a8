/*
 * Runs the export and import of formulas through one checkable tree. OnInitDialog fills m_list,
 * from the file on import or from the store's user formulas on export, and BuildTree makes an item
 * for each entry that carries the entry's index. Selection and collection go back from an item to
 * its record through that index, so m_list must not change while the tree stands. OnOK gathers the
 * checked records and hands them to Export, which writes the file, or to Import, which passes them
 * to ImportFormulas. SetPath has to be called before the dialog runs.
 */
#include "app/formulas/dialogs/formula_export_dlg.h"

#include "app/charts/chart_fonts.h"
#include "app/config/config.h"
#include "app/formulas/dialogs/formula_manager_templates.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "platform/winui/commctrl.h"

#include <boost/serialization/singleton.hpp>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// The two check boxes' states in the user-interface options (kept for the run).
int32_t* ExportOptions() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().ExportDialogFlags; }
constexpr int kReplaceOption = 0, kProtectOption = 1;

bool IsChecked(const CWnd* dialog, int id) { return dialog->IsDlgButtonChecked(id) == BST_CHECKED; }

}  // namespace

CFormulaExportDlg::CFormulaExportDlg(CWnd* target, bool import, CWnd* parent)
    : CDialog(kTemplate, parent), m_target(target), m_import(import)
{
    RegisterFormulaManagerTemplates();
}

BOOL CFormulaExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(kTree, this);
    m_text.SubclassDlgItem(kText, this);
    m_file.SetOwner(this);
    if (m_import) {
        SetWindowText(L"导入指标公式");
        if (!m_file.ImportStudies(m_path, m_list)) {
            if (!m_file.GetLastError().empty()) AfxMessageBox(XStr::ASC2UNC(m_file.GetLastError()), MB_OK);
            // Makes DoModal return IDCANCEL, so a caller can tell an unread file from a finished
            // import; the tree is not built.
            EndDialog(IDCANCEL);
            return TRUE;
        }
        if (m_list.empty()) {
            AfxMessageBox(L"文件中未发现需要导入的指标公式！\n1. 文件格式错误或已经损坏\n2. 文件内不包含任何指标", MB_OK);
            EndDialog(IDCANCEL);
            return TRUE;
        }
    } else {
        SetWindowText(L"导出指标公式");
        Store().GetStudiesByFlags(kStudyUser, m_list);
    }
    BuildTree();
    InitOptions();
    m_text.SetFont(XGetFont(16));
    return TRUE;
}

void CFormulaExportDlg::BuildTree()
{
    // The check boxes work on a live window only after the style is switched on anew.
    m_tree.ModifyStyle(TVS_CHECKBOXES, 0);
    m_tree.ModifyStyle(0, TVS_CHECKBOXES);
    m_types.Reset(true);
    for (size_t i = 0; i < m_list.size(); ++i)
        m_types.InsertFormula(m_types.GroupOrOther(m_list[i]->typePath), FormulaLabel(*m_list[i], !m_import), i + kDataBase);
    m_types.ExpandFirst();
}

void CFormulaExportDlg::InitOptions()
{
    GetDlgItem(m_import ? kProtect : kReplace)->ShowWindow(SW_HIDE);
    // Both boxes are loaded, the hidden one too, because SaveOptions writes both and would
    // otherwise reset the option of the other mode.
    CheckDlgButton(kReplace, ExportOptions()[kReplaceOption] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kProtect, ExportOptions()[kProtectOption] ? BST_CHECKED : BST_UNCHECKED);
}

void CFormulaExportDlg::SaveOptions()
{
    // Kept for the run only: the options file has no place for them.
    ExportOptions()[kReplaceOption] = IsChecked(this, kReplace) ? 1 : 0;
    ExportOptions()[kProtectOption] = IsChecked(this, kProtect) ? 1 : 0;
}

// Turns an item back into its entry in m_list by taking kDataBase off the item data. With three
// formulas loaded, data 101 gives m_list[1], while 103 lies past the end and gives nullptr, as do
// a null item and data below 100. The result points into m_list and lasts only as long as that
// vector is unchanged.
const TAF_StudyPtr* CFormulaExportDlg::FormulaOf(HTREEITEM item) const
{
    const DWORD_PTR data = item ? m_tree.GetItemData(item) : 0;
    if (data < kDataBase || data - kDataBase >= m_list.size()) return nullptr;
    return &m_list[data - kDataBase];
}

BOOL CFormulaExportDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
            case kSelectAll: OnSelectAll(); return TRUE;
            case kReplace:
            case kProtect: SaveOptions(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

BOOL CFormulaExportDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr->idFrom == static_cast<UINT_PTR>(kTree)) {
        if (hdr->code == TVN_SELCHANGED) {
            OnTreeSelChanged(reinterpret_cast<const NMTREEVIEW*>(lp)->itemNew.hItem);
            return TRUE;
        }
        if (hdr->code == NM_CLICK) {
            OnTreeClick();
            // Not handled: the tree still turns the clicked item's own check box.
            if (result) *result = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CFormulaExportDlg::OnTreeSelChanged(HTREEITEM item)
{
    const TAF_StudyPtr* study = FormulaOf(item);
    if (!study) return;
    const TAF_StudyInfo& s = **study;
    std::wstring text = XStr::ASC2UNC(s.name).GetString();
    text += L"\n\n指标描述:\n";
    text += XStr::ASC2UNC(s.description).GetString();
    text += L"\n\n指标说明:\n";
    text += XStr::ASC2UNC(s.explanation).GetString();
    m_text.SetWindowText(text.c_str());
}

void CFormulaExportDlg::OnTreeClick()
{
    const DWORD pos = ::GetMessagePos();
    // The position packs two signed 16-bit screen coordinates; without the casts to short, a point
    // left of or above the primary monitor would come out as a large positive number.
    CPoint point(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
    m_tree.ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM item = m_tree.HitTest(point, &flags);
    if (!item) return;
    m_tree.SelectItem(item);
    // The item's own box turns after this; its descendants take the state it is about to get.
    if (flags & TVHT_ONITEMSTATEICON) SetChecks(m_tree.GetChildItem(item), !m_tree.GetCheck(item));
}

// Walks the siblings in a loop and recurses only into children, so the depth of calls follows the
// depth of the tree. A null first item ends it at once, which is how leaves stop the recursion.
void CFormulaExportDlg::SetChecks(HTREEITEM first, bool check)
{
    for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item)) {
        m_tree.SetCheck(item, check);
        SetChecks(m_tree.GetChildItem(item), check);
    }
}

void CFormulaExportDlg::OnSelectAll()
{
    CWnd* button = GetDlgItem(kSelectAll);
    CString caption;
    button->GetWindowText(caption);
    // The button's caption holds the state: items are checked only while it offers to select all,
    // and the caption is then switched. Boxes clicked singly do not alter it.
    const bool check = caption == L"选择全部";
    SetChecks(m_tree.GetRootItem(), check);
    button->SetWindowText(check ? L"全部取消" : L"选择全部");
}

// Appends the checked formulas in tree order. The check of an item that stands for no formula is
// ignored and its children are visited regardless, so a formula checked under an unchecked group
// is still taken.
void CFormulaExportDlg::CollectChecked(HTREEITEM first, std::vector<TAF_StudyPtr>& out) const
{
    for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item)) {
        if (const TAF_StudyPtr* study = FormulaOf(item); study && m_tree.GetCheck(item)) out.push_back(*study);
        CollectChecked(m_tree.GetChildItem(item), out);
    }
}

void CFormulaExportDlg::OnOK()
{
    std::vector<TAF_StudyPtr> checked;
    CollectChecked(m_tree.GetRootItem(), checked);
    if (m_import) {
        Import(checked);
        CDialog::OnOK();
        return;
    }
    // Only export insists on a selection; the dialog stays open so that the user can check
    // something.
    if (checked.empty()) {
        AfxMessageBox(L"请勾选要导出的指标公式！", MB_OK);
        return;
    }
    Export(checked);
    CDialog::OnOK();
}

void CFormulaExportDlg::Export(const std::vector<TAF_StudyPtr>& studies)
{
    if (!m_file.ExportStudies(m_path, studies, IsChecked(this, kProtect))) {
        if (!m_file.GetLastError().empty()) AfxMessageBox(XStr::ASC2UNC(m_file.GetLastError()), MB_OK);
        return;
    }
    CString text;
    text.Format(L"成功导出%d个指标公式到 %s", static_cast<int>(studies.size()), qen::text::utf8_to_wide(m_path).c_str());
    AfxMessageBox(text, MB_OK);
}

void CFormulaExportDlg::Import(const std::vector<TAF_StudyPtr>& studies)
{
    const FormulaImportResult result = ImportFormulas(studies, IsChecked(this, kReplace), m_target);
    if (!result.saved) {
        AfxMessageBox(L"导入指标公式失败！", MB_OK);
        return;
    }
    CString text;
    text.Format(L"成功导入%d个指标公式", result.imported);
    if (!result.refused.empty()) text += CString(L"\n因存在同名系统指标, 以下指标未能导入:\n" + result.refused);
    AfxMessageBox(text, MB_OK);
}
