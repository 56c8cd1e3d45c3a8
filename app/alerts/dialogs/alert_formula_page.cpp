/*
 * Fills a report list with the alerter's formula conditions and carries the user's edits back to
 * the alerter or to the condition itself. The combination name chooses the source: while it is
 * empty the page works on the plain list, otherwise on the named combination, so it must be set
 * before the dialog is initialised. Row numbers and m_rows indices have to stay equal, since
 * notifications and commands find a condition by its row. Changes the page makes to the list
 * itself run with m_filling set, which keeps OnNotify from taking them for user clicks.
 */
#include "app/alerts/dialogs/alert_formula_page.h"

#include "app/alerts/dialogs/alert_page_ids.h"
#include "app/formulas/dialogs/add_sel_study_dlg.h"
#include "app/alerts/periods/period_names.h"
#include "app/alerts/tas_ta_study.h"
#include "app/formulas/dialogs/formula_param_dlg.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "platform/winui/listctrl.h"

#include <algorithm>
#include <cstdio>

using namespace alert_page_ids;

namespace {

CString KindText(int calc_type)
{
    switch (calc_type) {
        case 0: return L"选股";
        case 1: return L"预警";
        case 2: return L"交易";
        default: return L"";
    }
}

}  // namespace

// Values are cut toward zero, not rounded: {5.9, 10} with periods 3 gives "5,10 3周期内满足", and with
// periods 1 or less just "5,10".
std::string AlertParamText(const std::vector<double>& params, int periods)
{
    std::vector<int> whole;
    for (double value : params) whole.push_back(static_cast<int>(value));
    std::string text = XStr::CombineInt(whole);
    if (periods > 1) {
        char tail[48];
        std::snprintf(tail, sizeof tail, XStr::UNC2ASC(L" %d周期内满足").c_str(), periods);
        text += tail;
    }
    return text;
}

CAlertFormulaDlg::CAlertFormulaDlg(TAS_Alerter& alerter)
    : CPropertyPage(kFormulaPage), m_alerter(alerter), m_list(std::make_unique<CListCtrl>())
{
    RegisterAlertPageTemplates();
    MapCommand(kAdd, &CAlertFormulaDlg::OnAddCondition);
    MapCommand(kChange, &CAlertFormulaDlg::OnChangeParams);
    MapCommand(kDelete, &CAlertFormulaDlg::OnDeleteConditions);
    MapCommand(kClear, &CAlertFormulaDlg::OnClearConditions);
}

CAlertFormulaDlg::~CAlertFormulaDlg() = default;

// The name is both the key for later alerter calls and the front part of the page caption.
void CAlertFormulaDlg::SetComboName(const std::string& name)
{
    m_combo = name;
    char caption[256];
    std::snprintf(caption, sizeof caption, "%s : %s", name.c_str(), XStr::UNC2ASC(L"预警指标").c_str());
    m_strCaption = XStr::ASC2UNC(caption);
}

// The check box style is set before the rows are added, because ShowRow sets a check on each of
// them.
BOOL CAlertFormulaDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_list->SubclassDlgItem(kFormulaList, this);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, L"预警公式", LVCFMT_CENTER, 180);
    m_list->InsertColumn(1, L"类型", LVCFMT_LEFT, 50);
    m_list->InsertColumn(2, L"周期", LVCFMT_LEFT, 50);
    m_list->InsertColumn(3, L"公式参数", LVCFMT_LEFT, 200);
    std::vector<TAS_StudyPtr> conditions;
    if (m_combo.empty()) m_alerter.GetFormulas(conditions);
    else m_alerter.GetComboFormulas(m_combo, conditions);
    for (const TAS_StudyPtr& condition : conditions) AppendRow(condition);
    return TRUE;
}

void CAlertFormulaDlg::AppendRow(const TAS_StudyPtr& condition)
{
    // The condition goes in first because ShowRow reads m_rows at the new row's index. Both
    // containers grow at the end, so the indices agree. ShowRow also clears the flag set below.
    m_rows.push_back(condition);
    // A new row's box starts clear: that is no user's change of the condition.
    m_filling = true;
    const int row = m_list->InsertItem(m_list->GetItemCount(), L"");
    ShowRow(row);
}

void CAlertFormulaDlg::ShowRow(int row)
{
    const TAS_StudyPtr& condition = m_rows[static_cast<size_t>(row)];
    m_filling = true;
    m_list->SetItemText(row, 0, XStr::ASC2UNC(condition->GetName()));
    // A condition of another kind shows just its name; the type, period and parameter cells stay
    // as they are.
    if (const auto* formula = dynamic_cast<const TAS_TAStudy*>(condition.get())) {
        m_list->SetItemText(row, 1, KindText(formula->GetCalcType()));
        m_list->SetItemText(row, 2, XStr::ASC2UNC(GetHisTypeName(formula->GetHisType())));
        m_list->SetItemText(row, 3, XStr::ASC2UNC(AlertParamText(formula->GetParams(), formula->GetDays())));
    }
    m_list->SetItemData(row, reinterpret_cast<DWORD_PTR>(condition.get()));
    m_list->SetCheck(row, condition->IsEnabled());
    m_filling = false;
}

std::vector<int> CAlertFormulaDlg::SelectedRows() const
{
    std::vector<int> rows;
    for (POSITION pos = m_list->GetFirstSelectedItemPosition(); pos;) rows.push_back(m_list->GetNextSelectedItem(pos));
    return rows;
}

// A list view reports selection, focus and check changes through the same notification. The check
// box lives in the state image bits, so comparing old and new state under that mask picks out real
// check changes. The notification still goes on to the base page.
BOOL CAlertFormulaDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kFormulaList) && hdr->code == LVN_ITEMCHANGED && !m_filling) {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(lp);
        const int row = change->iItem;
        // Only a change of the check box turns the condition on or off, at once.
        if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) &&
            row >= 0 && row < static_cast<int>(m_rows.size()))
            m_rows[static_cast<size_t>(row)]->SetEnabled(m_list->GetCheck(row));
    }
    return CPropertyPage::OnNotify(wp, lp, result);
}

void CAlertFormulaDlg::OnAddCondition()
{
    // Alert, selection and trade formulas; no financial or quote fields.
    const TAS_StudyPtr condition =
        PickCondition(this, kConditionAlertGroup | kConditionSelectGroup | kConditionTradeGroup, false, false);
    if (!condition) return;
    const bool added = m_combo.empty() ? m_alerter.AddFormula(condition) : m_alerter.AddComboFormula(m_combo, condition);
    // A row appears only when the alerter has accepted the condition, so a refused one leaves the
    // list as it was.
    if (added) AppendRow(condition);
}

// With several rows selected, just the first is edited. Cancelling, or a row that is no
// TAS_TAStudy, leaves the condition untouched; after OK the row is redrawn from the condition's
// new values.
void CAlertFormulaDlg::OnChangeParams()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    auto* formula = dynamic_cast<TAS_TAStudy*>(m_rows[static_cast<size_t>(rows.front())].get());
    if (!formula) return;
    CFormulaParamDlg dialog(this);
    dialog.SetStudy(formula->GetStudyInfo());
    dialog.SetParams(formula->GetParams(), 1, 0);
    if (dialog.DoModal() != IDOK) return;
    formula->SetParams(dialog.GetParams());
    ShowRow(rows.front());
}

void CAlertFormulaDlg::OnDeleteConditions()
{
    std::vector<int> rows = SelectedRows();
    // Rows go from the highest down, so that a removal does not shift those still to come. With
    // rows 1 and 3 selected, 3 goes first and 1 stays valid; the other way round, old row 3 would
    // have moved to 2.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        const TAS_StudyPtr condition = m_rows[static_cast<size_t>(row)];
        if (m_combo.empty()) m_alerter.RemoveFormula(condition);
        else m_alerter.RemoveComboFormula(m_combo, condition);
        m_rows.erase(m_rows.begin() + row);
        // Deleting a row can raise item notifications while m_rows is already one shorter, so they
        // are ignored until the list matches again.
        m_filling = true;
        m_list->DeleteItem(row);
        m_filling = false;
    }
}

void CAlertFormulaDlg::OnClearConditions()
{
    if (m_combo.empty()) m_alerter.ClearFormulas();
    else m_alerter.ClearComboFormulas(m_combo);
    m_rows.clear();
    m_filling = true;
    m_list->DeleteAllItems();
    m_filling = false;
}
