/*
 * Drives two lists and a help text from the function catalogue held in the configuration
 * singleton. Selection carries the control flow: filling the categories selects the first row, the
 * resulting notification fills the function list, and that list's own first selection sets the
 * help text and m_chosen. The function list therefore needs its columns before the categories are
 * filled. OK has no handler here, since m_chosen already follows the selection.
 */
#include "app/formulas/dialogs/tafunc_set_dlg.h"

#include "app/charts/chart_fonts.h"
#include "app/config/config.h"
#include "app/formulas/dialogs/formula_dlg_templates.h"
#include "base/common/xstr.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/richedit.h"

#include <boost/serialization/singleton.hpp>

namespace {

CTAFuncConfig& Catalogue()
{
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAFuncConfig();
}

// Kept as a narrow string because the catalogue's category names are compared and looked up in
// that form; the static converts it once.
const std::string& AllFunctions()
{
    static const std::string name = XStr::UNC2ASC(L"所有函数");
    return name;
}

constexpr DWORD kListStyle = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES;

}  // namespace

CTAFuncSetDlg::CTAFuncSetDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterFormulaDialogTemplates(); }

CListCtrl* CTAFuncSetDlg::List(int id) const { return static_cast<CListCtrl*>(GetDlgItem(id)); }

BOOL CTAFuncSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_images.Create(kImages, 16, 1, RGB(255, 255, 255));
    GetDlgItem(kHelp)->SetFont(XGetFont(16));
    InitFunctionList();
    FillCategories();
    return TRUE;
}

void CTAFuncSetDlg::InitFunctionList()
{
    CListCtrl* list = List(kFunctions);
    list->SetExtendedStyle(kListStyle);
    list->InsertColumn(0, L"表达式 ", LVCFMT_LEFT, 132);
    list->InsertColumn(1, L"函数名 ", LVCFMT_LEFT, 160);
    list->SetImageList(&m_images, LVSIL_SMALL);
}

void CTAFuncSetDlg::FillCategories()
{
    CListCtrl* list = List(kCategories);
    list->SetExtendedStyle(kListStyle);
    list->InsertColumn(0, L"函数类别 ", LVCFMT_LEFT, 150);
    list->SetImageList(&m_images, LVSIL_SMALL);
    Catalogue().Load();
    std::vector<std::string> categories;
    // Without categories no row is inserted or selected, so the function list stays empty too.
    if (!Catalogue().GetCategories(categories)) return;
    list->InsertItem(0, XStr::ASC2UNC(AllFunctions()));
    // Unnamed categories are dropped, and one that bears the name of the fixed first row is not
    // listed twice.
    for (const std::string& name : categories)
        if (!name.empty() && name != AllFunctions()) list->InsertItem(list->GetItemCount(), XStr::ASC2UNC(name));
    // Both state bits are needed: OnNotify ignores a row that is selected but not focused, and the
    // function list would stay empty.
    list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CTAFuncSetDlg::FillFunctions(const CString& category)
{
    CListCtrl* list = List(kFunctions);
    list->DeleteAllItems();
    std::vector<TAFuncEntry> funcs;
    Catalogue().GetCategoryFuncs(XStr::UNC2ASC(category), funcs);
    for (const TAFuncEntry& f : funcs) {
        // F in column 0 is also the key with which OnFunctionChange finds the entry again, so this
        // column must show it unchanged.
        const int row = list->InsertItem(list->GetItemCount(), XStr::ASC2UNC(f.F), 2);
        list->SetItemText(row, 1, XStr::ASC2UNC(f.N));
    }
    if (!funcs.empty()) list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CTAFuncSetDlg::OnFunctionChange(int row)
{
    TAFuncEntry entry;
    // A failed look-up returns before m_chosen is touched, so the earlier choice and its help text
    // stay together.
    if (!Catalogue().FindFunc(XStr::UNC2ASC(List(kFunctions)->GetItemText(row, 0)), entry)) return;
    m_chosen = entry;
    GetDlgItem(kHelp)->SetWindowText(XStr::ASC2UNC(entry.Desc));
}

BOOL CTAFuncSetDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr->code == LVN_ITEMCHANGED && (hdr->idFrom == static_cast<UINT_PTR>(kCategories) || hdr->idFrom == static_cast<UINT_PTR>(kFunctions))) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lp);
        const UINT wanted = LVIS_SELECTED | LVIS_FOCUSED;
        // Acts only on the change that completes selected plus focused. Going from focused (1) to
        // both (3) passes; from both to none, or a change that leaves both set, does not, so one
        // click fills the dependent part once.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & wanted) == wanted && (change->uOldState & wanted) != wanted &&
            change->iItem >= 0) {
            if (hdr->idFrom == static_cast<UINT_PTR>(kCategories))
                FillFunctions(List(kCategories)->GetItemText(change->iItem, 0));
            else
                OnFunctionChange(change->iItem);
        }
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}
