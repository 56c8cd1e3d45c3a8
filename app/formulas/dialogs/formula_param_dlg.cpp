/*
 * Edits a formula's parameter values in a four-column grid of name, minimum, maximum and value.
 * The caller hands in the formula and its current values before the dialog opens; OnInitDialog
 * turns them into cell text, and from then on the grid holds the working state. OnOK reads the
 * cells back, checks each against its range and only then replaces m_values, which the caller
 * fetches with GetParams. Writing to the formula store is a separate step that happens only after
 * EnableSave.
 */
#include "app/formulas/dialogs/formula_param_dlg.h"

#include "app/formulas/dialogs/formula_dlg_templates.h"
#include "app/formulas/dialogs/formula_dlg_text.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

#include <cmath>
#include <limits>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

CString Number(int64_t value)
{
    CString text;
    text.Format(L"%lld", static_cast<long long>(value));
    return text;
}

}  // namespace

CFormulaParamDlg::CFormulaParamDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterFormulaDialogTemplates(); }

void CFormulaParamDlg::SetParams(const std::vector<double>& values, int32_t usage, uint16_t set_id)
{
    m_values = values;
    m_usage = usage;
    m_setId = set_id;
}

BOOL CFormulaParamDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_study) SetWindowText(XStr::ASC2UNC(m_study->name) + L" - 修改指标参数");
    // The kGridPlace control marks where the grid goes. GetWindowRect gives screen coordinates, so
    // they are converted before a child window is created from them.
    CRect place;
    GetDlgItem(kGridPlace)->GetWindowRect(&place);
    ScreenToClient(&place);
    m_grid.Create(place, this, kGridId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    m_grid.SetGridBkColor(RGB(255, 255, 255));
    m_grid.SetColumnCount(4);
    // Row 0 holds the headers, so parameter i sits in row i + 1 here and in the other methods.
    m_grid.SetRowCount(ParamCount() + 1);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(3);
    const wchar_t* headers[] = {L"参数名", L"最小", L"最大", L"值"};
    for (int c = 0; c < 4; ++c) {
        m_grid.SetItemText(0, c, headers[c]);
        // Leaves 20 pixels of the width unused: a place 420 wide gives columns of 400 / 4 - 1 =
        // 99.
        m_grid.SetColumnWidth(c, (place.Width() - 20) / 4 - 1);
    }
    // Values are matched to parameters by position alone, so a list of another length is ignored
    // as a whole and each row shows its default.
    const bool given = static_cast<int>(m_values.size()) == ParamCount();
    for (int r = 0; r < m_grid.GetRowCount(); ++r) m_grid.SetRowHeight(r, 18);
    for (int i = 0; i < ParamCount(); ++i) {
        const TAF_StudyParam& p = m_study->params[static_cast<size_t>(i)];
        m_grid.SetItemText(i + 1, 0, XStr::ASC2UNC(p.name));
        m_grid.SetItemText(i + 1, 1, Number(p.minimum));
        m_grid.SetItemText(i + 1, 2, Number(p.maximum));
        // The fraction of a given value is dropped; a value no parameter can hold (NaN, or beyond
        // a 32-bit integer, as a damaged parameter file gives) shows the default.
        const double stored = given ? m_values[static_cast<size_t>(i)] : 0;
        // The test must come before the cast, since converting a double that int64_t cannot hold
        // is undefined. Truncating first means 12.9 shows as 12 and 2147483647.5 still passes as
        // 2147483647.
        const bool usable = given && std::isfinite(stored) && std::trunc(stored) >= std::numeric_limits<int32_t>::min() &&
                            std::trunc(stored) <= std::numeric_limits<int32_t>::max();
        const int64_t value = usable ? static_cast<int64_t>(stored) : p.defaultValue;
        m_grid.SetItemText(i + 1, 3, Number(value));
    }
    return TRUE;
}

BOOL CFormulaParamDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (LOWORD(wp) == kRestore && HIWORD(wp) == BN_CLICKED) {
        OnRestoreDefaults();
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CFormulaParamDlg::OnRestoreDefaults()
{
    m_grid.EndEditing(false);
    // Only the cell text changes; m_values keeps its old content until OnOK accepts the grid, so
    // cancelling also undoes a restore.
    for (int i = 0; i < ParamCount(); ++i) m_grid.SetItemText(i + 1, 3, Number(m_study->params[static_cast<size_t>(i)].defaultValue));
    m_grid.RedrawColumn(3);
}

void CFormulaParamDlg::OnOK()
{
    // Ends cell editing before the cells are read below, so that a value still being typed can
    // count.
    m_grid.EndEditing(true);
    m_allPeriods = IsDlgButtonChecked(kAllPeriods) == BST_CHECKED;
    std::vector<double> collected;
    for (int i = 0; i < ParamCount() && i + 1 < m_grid.GetRowCount(); ++i) {
        const TAF_StudyParam& p = m_study->params[static_cast<size_t>(i)];
        const int64_t value = LeadingInteger(m_grid.GetItemText(i + 1, 3));
        // A value out of range keeps the dialog open with m_values unchanged. Both limits are
        // allowed: with a range of 1 to 100, 100 passes and 101 is refused.
        if (value > p.maximum) {
            MessageWithName(L"参数%s的值不能大于最大值", XStr::ASC2UNC(p.name));
            return;
        }
        if (value < p.minimum) {
            MessageWithName(L"参数%s的值不能小于最小值", XStr::ASC2UNC(p.name));
            return;
        }
        collected.push_back(static_cast<double>(value));
    }
    if (static_cast<int>(collected.size()) == ParamCount()) m_values = collected;
    if (m_save && m_study) {
        uint16_t set_id = m_setId;
        // The reset has to precede SetParams, or it could remove the values just stored. The new
        // values then go into set 0 instead of the set the caller named.
        if (m_allPeriods) {
            Store().ResetParams(m_study->name, kUsageAll, 0);
            set_id = 0;
        }
        Store().SetParams(m_study->name, static_cast<uint32_t>(m_usage), m_values, set_id);
        Store().SaveParams();
    }
    CDialog::OnOK();
}
