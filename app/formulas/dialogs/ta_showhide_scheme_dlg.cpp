/*
 * Manages the list of show/hide schemes of one formula on a copy supplied by the caller. Rows
 * refer to schemes by their index in the vector, and while the dialog is open the vector is only
 * appended to, so these indexes stay valid even after rows are deleted. New and changed schemes
 * pass through the output-line dialog. OK reduces the vector to the schemes that still have a row,
 * and the caller then reads it back.
 */
#include "app/formulas/dialogs/ta_showhide_scheme_dlg.h"

#include "app/formulas/dialogs/study_bar_templates.h"
#include "app/formulas/dialogs/ta_showhide_dlg.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/system.h"

namespace {

constexpr int32_t kSystemOwner = 0;
constexpr int32_t kUserOwner = 1;

// Any owner other than 0 is shown as a user scheme, whereas changing or deleting one requires the
// owner to be exactly 1.
const wchar_t* OwnerText(int32_t owner) { return owner == kSystemOwner ? L"系统" : L"用户"; }

}  // namespace

CTAShowhideSchemeDlg::CTAShowhideSchemeDlg(const std::string& formula, CWnd* parent)
    : CDialog(kTemplate, parent), m_formula(formula)
{
    RegisterStudyBarDialogTemplates();
}

CListCtrl& CTAShowhideSchemeDlg::GetList() const { return *static_cast<CListCtrl*>(GetDlgItem(kSchemes)); }

BOOL CTAShowhideSchemeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl& list = GetList();
    list.SetExtendedStyle((list.GetExtendedStyle() | LVS_EX_FULLROWSELECT) & ~LVS_EX_CHECKBOXES);
    list.InsertColumn(0, L"方案名", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"类型", LVCFMT_LEFT, 40);
    for (size_t i = 0; i < m_schemes.size(); ++i) AppendRow(i);
    // Selecting the first row gives the buttons a scheme to judge by; with no schemes they end up
    // disabled.
    if (list.GetItemCount() > 0) SelectRow(0);
    UpdateButtons();
    return TRUE;
}

// The scheme must already be in m_schemes, as its text is read from there. The index is stored as
// item data because row numbers shift when a row above is deleted.
int CTAShowhideSchemeDlg::AppendRow(size_t index)
{
    CListCtrl& list = GetList();
    const TAF_ShowScheme& scheme = m_schemes[index];
    const int row = list.InsertItem(list.GetItemCount(), XStr::ASC2UNC(scheme.name));
    list.SetItemText(row, 1, OwnerText(scheme.owner));
    list.SetItemData(row, index);
    return row;
}

void CTAShowhideSchemeDlg::SelectRow(int row)
{
    GetList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Gives the selected row if its scheme belongs to the user, and -1 for a system scheme or no
// selection. Button state and both editing commands rest on this one test.
int CTAShowhideSchemeDlg::SelectedUserRow() const
{
    const CListCtrl& list = GetList();
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return -1;
    const size_t index = list.GetItemData(row);
    return index < m_schemes.size() && m_schemes[index].owner == kUserOwner ? row : -1;
}

void CTAShowhideSchemeDlg::UpdateButtons()
{
    const BOOL editable = SelectedUserRow() >= 0;
    GetDlgItem(kModify)->EnableWindow(editable);
    GetDlgItem(kDelete)->EnableWindow(editable);
}

BOOL CTAShowhideSchemeDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kSchemes) && hdr->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
        // Moving the selection reports the row losing it as well as the row gaining it; reacting
        // to the gain avoids judging the state in between.
        if (change->uNewState & LVIS_SELECTED) UpdateButtons();
        if (result) *result = 1;
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

BOOL CTAShowhideSchemeDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
            case kNew: NewScheme(); return TRUE;
            case kDelete: DeleteScheme(); return TRUE;
            case kModify: ModifyScheme(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

// Works on a copy inside the editor and writes to scheme only after OK, so a cancelled edit leaves
// even a reference into m_schemes unchanged.
bool CTAShowhideSchemeDlg::EditScheme(TAF_ShowScheme& scheme) const
{
    CTAShowHideDlg editor(m_formula);
    editor.SetScheme(scheme);
    if (editor.DoModal() != IDOK) return false;
    scheme = editor.GetScheme();
    return true;
}

void CTAShowhideSchemeDlg::NewScheme()
{
    TAF_ShowScheme scheme;
    scheme.name = qen::text::wide_to_gbk(L"新方案");
    scheme.owner = kUserOwner;
    if (!EditScheme(scheme)) return;
    // The scheme is stored before its row is added, because AppendRow looks it up by index.
    m_schemes.push_back(scheme);
    SelectRow(AppendRow(m_schemes.size() - 1));
    m_modified = true;
}

void CTAShowhideSchemeDlg::DeleteScheme()
{
    const int row = SelectedUserRow();
    if (row < 0) return;
    CListCtrl& list = GetList();
    list.DeleteItem(row);  // the scheme itself leaves the vector at OK
    m_modified = true;
    const int count = list.GetItemCount();
    // The selection stays at the same position or falls back to the new last row. Deleting row 2
    // of three rows leaves a count of 2 and selects row 1; deleting row 0 selects row 0 again.
    if (count > 0) SelectRow(row < count ? row : count - 1);
    // Called explicitly because deleting the last remaining row selects nothing, and the buttons
    // must then be disabled.
    UpdateButtons();
}

void CTAShowhideSchemeDlg::ModifyScheme()
{
    const int row = SelectedUserRow();
    if (row < 0) return;
    CListCtrl& list = GetList();
    // The scheme is found through the row's item data, not the row number, since the two differ
    // once an earlier row has been deleted.
    TAF_ShowScheme& scheme = m_schemes[list.GetItemData(row)];
    if (!EditScheme(scheme)) return;
    list.SetItemText(row, 0, XStr::ASC2UNC(scheme.name));
    m_modified = true;
}

// Collects the schemes in row order. With schemes 0, 1 and 2, deleting the second and adding one
// leaves rows carrying 0, 2 and 3, and those three are kept. Afterwards the indexes in the rows no
// longer match the vector, so the list must not be used for lookups again.
void CTAShowhideSchemeDlg::OnOK()
{
    const CListCtrl& list = GetList();
    std::vector<TAF_ShowScheme> kept;
    for (int i = 0; i < list.GetItemCount(); ++i) kept.push_back(m_schemes[list.GetItemData(i)]);
    m_schemes = std::move(kept);
    CDialog::OnOK();
}

void CTAShowhideSchemeDlg::OnCancel()
{
    // Asks for confirmation when something was changed; any answer but OK keeps the dialog open
    // with the changes intact.
    if (m_modified && MessageBox(L"您确定要放弃对方案所做的修改么?", L"方案修改", MB_OKCANCEL) != IDOK) return;
    CDialog::OnCancel();
}
