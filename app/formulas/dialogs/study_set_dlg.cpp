/*
 * Lets the user compose the row of formula buttons on the quick bar. On opening, the tree is
 * filled from the formula store and the list from the user entries of the row; the add, remove and
 * move commands then change just the list. OK rebuilds the row from the list, top to bottom, and
 * saves it. The names in the list are thus the whole working state, and cancelling needs no undo.
 */
#include "app/formulas/dialogs/study_set_dlg.h"

#include "app/config/config.h"
#include "app/formulas/dialogs/study_bar_templates.h"
#include "app/formulas/dialogs/study_tree.h"
#include "base/common/xstr.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/system.h"
#include "platform/winui/treectrl.h"

#include <boost/serialization/singleton.hpp>

namespace {

constexpr UINT kImages = 137;
constexpr int kQuickBarRow = 0;

CQuickBarConfig& QuickBar() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetQuickBarConfig(); }

const wchar_t* CaptionOfMode(int mode)
{
    switch (mode) {
        case 0: return L"选择主图指标";
        case 1: return L"选择副图指标";
        case 2: return L"选择五彩K线指标";
        case 3: return L"选择量化线指标";
        default: return L"选择指标";
    }
}

}  // namespace

// The templates are registered here because the table must exist before the dialog window is
// created from kTemplate.
CStudySetDlg::CStudySetDlg(int mode, CWnd* parent) : CDialog(kTemplate, parent), m_mode(mode) { RegisterStudyBarDialogTemplates(); }

CTreeCtrl& CStudySetDlg::GetTree() const { return *static_cast<CTreeCtrl*>(GetDlgItem(kTree)); }

CListCtrl& CStudySetDlg::GetChosen() const { return *static_cast<CListCtrl*>(GetDlgItem(kChosen)); }

BOOL CStudySetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // When the image list cannot be created, the dialog still opens, just without icons.
    if (m_images.Create(kImages, 16, 1, RGB(255, 255, 255))) {
        GetTree().SetImageList(&m_images, TVSIL_NORMAL);
        GetChosen().SetImageList(&m_images, LVSIL_SMALL);
    }
    SetWindowText(CaptionOfMode(m_mode));
    FillStudyTree(GetTree(), m_mode, m_studies);
    FillChosen();
    return TRUE;
}

void CStudySetDlg::FillChosen()
{
    CListCtrl& list = GetChosen();
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES);
    list.InsertColumn(0, L"指标 ", LVCFMT_LEFT, 300);
    const CQuickBarConfig& bar = QuickBar();
    for (int i = 0; i < bar.GetItemCount(kQuickBarRow); ++i) {
        const std::string name = bar.GetItemName(i, kQuickBarRow);
        // Entries with a command below kFirstUserCmd are not the user's own, so they are left out
        // of the list, as are entries without a name.
        if (bar.GetItemCmd(i, kQuickBarRow) < static_cast<int32_t>(CQuickBarConfig::kFirstUserCmd) || name.empty()) continue;
        list.InsertItem(list.GetItemCount(), XStr::ASC2UNC(name), kStudyTreeFormulaImage);
    }
}

BOOL CStudySetDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
            case kAdd: AddSelected(); return TRUE;
            case kRemove: RemoveSelected(); return TRUE;
            case kUp: MoveSelected(-1); return TRUE;
            case kDown: MoveSelected(1); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

void CStudySetDlg::AddSelected()
{
    // A group folder or an empty selection gives null, and nothing is added. Duplicates are not
    // checked: adding a formula twice gives two rows.
    const TAF_StudyInfo* study = StudyOfTreeItem(GetTree(), GetTree().GetSelectedItem());
    if (!study) return;
    // Only the list changes here: the quick-bar row takes the list at OK.
    CListCtrl& list = GetChosen();
    list.InsertItem(list.GetItemCount(), XStr::ASC2UNC(study->name), kStudyTreeFormulaImage);
}

int CStudySetDlg::FirstSelectedRow() const { return GetChosen().GetNextItem(-1, LVNI_SELECTED); }

void CStudySetDlg::RemoveSelected()
{
    const int row = FirstSelectedRow();
    if (row >= 0) GetChosen().DeleteItem(row);
}

// Moves a row by swapping its text with its neighbour's, which is enough because rows differ in
// nothing but their text. With row 2 and step -1 the texts of rows 2 and 1 change places.
void CStudySetDlg::MoveSelected(int step)
{
    CListCtrl& list = GetChosen();
    const int row = FirstSelectedRow();
    const int target = row + step;
    // The test on row is needed besides the one on target: with no selection row is -1, and a step
    // of 1 would give the valid-looking target 0.
    if (row < 0 || target < 0 || target >= list.GetItemCount()) return;
    const CString moved = list.GetItemText(row, 0);
    list.SetItemText(row, 0, list.GetItemText(target, 0));
    list.SetItemText(target, 0, moved);
    // The selection follows the moved name, so repeated clicks keep moving the same formula.
    list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CStudySetDlg::OnOK()
{
    CQuickBarConfig& bar = QuickBar();
    // The old user entries go first; otherwise the names added below would join them instead of
    // replacing them.
    bar.ClearUserItems(kQuickBarRow);
    const CListCtrl& list = GetChosen();
    for (int i = 0; i < list.GetItemCount(); ++i) bar.AddUserItem(XStr::UNC2ASC(list.GetItemText(i, 0)), kQuickBarRow);
    // The row in memory keeps the new buttons for this run even when its file cannot be written.
    if (!bar.SaveRow(kQuickBarRow)) AfxMessageBox(L"选用指标保存失败，本次运行中仍然有效。", MB_OK);
    CDialog::OnOK();
}
