/*
 * Edits a StudyReviewSetting through working copies. OnInitDialog spreads m_setting over the
 * members and controls, the button handlers change the members, and OnOK checks them before
 * StoreSetting writes them back, so Cancel leaves m_setting as the caller filled it.
 * DoDataExchange moves texts, numbers and the range mode between members and controls in both
 * directions. Changes made in the formula editor do not wait for OK: they are saved as soon as
 * that editor is confirmed.
 */
#include "app/backtest/dialogs/study_review_dlg.h"

#include "app/backtest/dialogs/review_choices.h"
#include "app/backtest/dialogs/review_dialog_templates.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/blocks/symbol_names.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/dialogs/formula_explain_dlg.h"
#include "app/formulas/dialogs/formula_param_dlg.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/hot_key.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {
TAF_Manager& formulas() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }
}  // namespace

CStudyReviewDlg::CStudyReviewDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    // The base constructor has been given just the template's id by now; the template itself is
    // registered here, ahead of any DoModal.
    RegisterReviewDialogTemplates();
    // Market 0 together with an empty code means that no symbol is chosen, which is what OnOK
    // tests.
    m_symbol.market = 0;
}

void CStudyReviewDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kPeriod, m_periods);
    DDX_Control(dx, kAdjust, m_adjusts);
    DDX_Control(dx, kFuturesMode, m_futuresModes);
    DDX_Control(dx, kStartDate, m_startDate);
    DDX_Control(dx, kEndDate, m_endDate);
    DDX_Text(dx, kFormulaLine, m_formulaLine);
    DDX_Text(dx, kSymbolLine, m_symbolLine);
    // The value is the index within the radio group, so kByDates gives 0 and kByCount 1, matching
    // kRangeDates and kRangeCount. The mode is exchanged ahead of the numbers, so OnRangeMode gets
    // the new mode even when a number below is refused.
    DDX_Radio(dx, kByDates, m_rangeMode);
    DDX_Text(dx, kBarCount, m_barCount);
    DDV_MinMaxUInt(dx, m_barCount, 0, 5000);
    // A capital of 0 could buy nothing; above 100 per mille the fee would eat the trade.
    DDX_Text(dx, kCapital, m_capital);
    // The limits are in units of 10000: 0.0001 is a capital of 1, and 100000000 is 1000000000000.
    DDV_MinMaxDouble(dx, m_capital, 0.0001, 100000000.0);
    DDX_Text(dx, kFee, m_fee);
    DDV_MinMaxDouble(dx, m_fee, 0.0, 100.0);
}

BOOL CStudyReviewDlg::OnInitDialog()
{
    // The base call runs the first exchange, which ties the list and picker members to their
    // windows. They cannot be filled before it.
    CDialog::OnInitDialog();
    FillReviewChoices(m_adjusts, ReviewAdjustChoices(), m_setting.adjustMode);
    FillReviewChoices(m_periods, ReviewPeriodChoices(), m_setting.period);
    m_symbol = m_setting.symbol;
    ShowSymbol();
    m_formulaName = m_setting.formulaName;
    m_params = m_setting.params;
    ShowFormula();
    m_barCount = static_cast<UINT>(std::max(0, m_setting.barCount));
    // The setting has no field for the mode. A bar count other than 0 means a number of bars, and
    // 0, which StoreSetting writes for a date range, means the two dates.
    m_rangeMode = m_setting.barCount != 0 ? kRangeCount : kRangeDates;
    if (m_rangeMode == kRangeDates) {
        ShowReviewDate(m_startDate, m_setting.startDate);
        ShowReviewDate(m_endDate, m_setting.endDate);
    }
    // The setting holds plain amounts and fractions, the dialog larger units: 1000000 shows as
    // 100, and a rate of 0.0003 as 0.3. StoreSetting turns both back.
    m_capital = m_setting.initialCapital / 10000;
    m_fee = m_setting.feeRate * 1000;
    m_futuresModes.ResetContent();
    for (const wchar_t* mode : ReviewFuturesModeTexts()) m_futuresModes.AddString(mode);
    // Modes count from 1 and list entries from 0. A mode of 0 gives -1, which leaves nothing
    // selected.
    m_futuresModes.SetCurSel(m_setting.futuresMode - 1);
    UpdateData(FALSE);
    UpdateControls();
    return TRUE;
}

BOOL CStudyReviewDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    // OK and Cancel are clicks too. They match no case and reach the base class, which leads to
    // OnOK or closes the dialog.
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
            case kSelectFormula: OnSelectFormula(); return TRUE;
            case kSetParams: OnSetParams(); return TRUE;
            case kEditFormula: OnEditFormula(); return TRUE;
            case kExplainFormula: OnExplainFormula(); return TRUE;
            case kSelectSymbol: OnSelectSymbol(); return TRUE;
            case kByDates:
            case kByCount: OnRangeMode(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

void CStudyReviewDlg::UpdateControls()
{
    const bool formula = !m_formulaName.empty();
    for (const int id : {kSetParams, kEditFormula, kExplainFormula}) GetDlgItem(id)->EnableWindow(formula);
    m_startDate.EnableWindow(m_rangeMode == kRangeDates);
    m_endDate.EnableWindow(m_rangeMode == kRangeDates);
    GetDlgItem(kBarCount)->EnableWindow(m_rangeMode == kRangeCount);
}

void CStudyReviewDlg::ShowSymbol()
{
    // The text goes into the member as well as the control, since a later UpdateData(FALSE) writes
    // the member back and would otherwise bring an old text back. ShowFormula does the same.
    m_symbolLine.Format(L"%s %s", qen::text::gbk_to_wide(m_symbol.code).c_str(),
                        qen::text::gbk_to_wide(GetSymbolNameEx(m_symbol)).c_str());
    SetDlgItemText(kSymbolLine, m_symbolLine);
}

void CStudyReviewDlg::ShowFormula()
{
    TAF_StudyPtr study;
    if (!formulas().FindStudy(m_formulaName, study)) return;
    std::wstring text = qen::text::gbk_to_wide(study->name);
    if (!m_params.empty()) {
        text += L" (";
        for (size_t i = 0; i < m_params.size(); ++i) {
            CString value;
            // Values are rounded for display only, so 5, 10 and 20 show as "(5,10,20)" after the
            // name while m_params keeps any fraction.
            value.Format(L"%.0f", m_params[i]);
            if (i > 0) text += L",";
            text += value.GetString();
        }
        text += L")";
    }
    m_formulaLine = text.c_str();
    SetDlgItemText(kFormulaLine, m_formulaLine);
}

void CStudyReviewDlg::OnSelectFormula()
{
    CSelectStudyDlg picker(CSelectStudyDlg::kQuant, this);
    if (picker.DoModal() != IDOK) return;
    m_formulaName = qen::text::wide_to_gbk(picker.GetStudyName());
    TAF_StudyPtr study;
    // The values belonged to the formula chosen before, so they are replaced by the stored ones of
    // the new formula.
    if (formulas().FindStudy(m_formulaName, study)) formulas().GetStudyParams(m_formulaName, kUsageKLine, m_params);
    ShowFormula();
    UpdateControls();
}

void CStudyReviewDlg::OnSetParams()
{
    TAF_StudyPtr study;
    if (!formulas().FindStudy(m_formulaName, study)) return;
    // Works on a copy so that cancelling leaves m_params alone. An empty list is filled from the
    // store first, which gives the parameter dialog values to start from.
    std::vector<double> values = m_params;
    if (values.empty()) formulas().GetStudyParams(m_formulaName, kUsageKLine, values);
    CFormulaParamDlg dialog(this);
    dialog.SetStudy(study);
    dialog.SetParams(values, kUsageKLine, 0);
    dialog.EnableSave();
    if (dialog.DoModal() != IDOK) return;
    m_params = dialog.GetParams();
    ShowFormula();
    XMsgSender(m_ownerFrame).PostFormulaChanged(m_formulaName);
}

void CStudyReviewDlg::OnEditFormula()
{
    if (m_formulaName.empty()) return;
    CFormulaEditDlg editor(m_ownerFrame, this);
    editor.SetStudy(m_formulaName);
    if (editor.DoModal() != IDOK) return;
    boost::serialization::singleton<CHotKey>::get_mutable_instance().BuildFormulaItems();
    // The store is saved here, so cancelling the settings dialog afterwards does not undo the
    // edit.
    formulas().SaveUserStudies();
    ShowFormula();
}

void CStudyReviewDlg::OnExplainFormula()
{
    TAF_StudyPtr study;
    if (!formulas().FindStudy(m_formulaName, study)) return;
    CFormulaExplainDlg explain(this);
    explain.SetReadOnly();
    explain.SetCaption((qen::text::gbk_to_wide(study->name) + L" - 指标公式说明").c_str());
    explain.SetText(qen::text::gbk_to_wide(study->explanation).c_str());
    explain.DoModal();
}

void CStudyReviewDlg::OnSelectSymbol()
{
    CSelectSymbolDlg picker(this);
    picker.SetCaption(L"选择股票");
    if (picker.DoModal() != IDOK) return;
    m_symbol = picker.GetFirstSelectedSymbol();
    ShowSymbol();
}

void CStudyReviewDlg::OnRangeMode()
{
    UpdateData(TRUE);
    UpdateControls();
}

void CStudyReviewDlg::OnOK()
{
    // A number out of range makes the exchange fail, and the dialog stays open with nothing
    // stored.
    if (!UpdateData(TRUE)) return;
    if (m_symbol.market == 0 && m_symbol.code.empty()) {
        ::MessageBox(GetSafeHwnd(), L"请选择产品", nullptr, MB_OK);
        return;
    }
    if (m_formulaName.empty()) {
        ::MessageBox(GetSafeHwnd(), L"请选择指标", nullptr, MB_OK);
        return;
    }
    // The lists and pickers are read here, so this must come before the base call closes the
    // dialog.
    StoreSetting();
    CDialog::OnOK();
}

void CStudyReviewDlg::StoreSetting()
{
    StudyReviewSetting& s = m_setting;
    // With nothing selected the setting keeps the code it had.
    s.period = static_cast<uint16_t>(SelectedReviewChoice(m_periods, s.period));
    s.adjustMode = static_cast<uint8_t>(SelectedReviewChoice(m_adjusts, s.adjustMode));
    if (m_rangeMode == kRangeCount) {
        // The range that is not in use is cleared, because the next OnInitDialog tells the mode by
        // the bar count.
        s.startDate = s.endDate = qen::xdate();
        s.barCount = static_cast<int32_t>(m_barCount);
    } else {
        s.barCount = 0;
        s.startDate = PickedReviewDate(m_startDate);
        s.endDate = PickedReviewDate(m_endDate);
    }
    s.initialCapital = m_capital * 10000;
    s.feeRate = m_fee / 1000;
    // No selection is -1, which max turns into 0, so the first mode, 1, is stored.
    s.futuresMode = static_cast<uint8_t>(std::max(0, m_futuresModes.GetCurSel()) + 1);
    s.symbol = m_symbol;
    s.formulaName = m_formulaName;
    s.params = m_params;
}
