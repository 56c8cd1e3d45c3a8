/*
 * Edits a screening condition through one of two groups of controls, chosen by the condition's
 * type. SetCondition must come before the dialog opens: OnInitDialog builds everything hidden,
 * then ShowCondition reveals and fills the matching group. OnOK writes the values back into the
 * same condition object. For a formula, m_formula carries the definition found by ShowFormula over
 * to StoreFormula, which checks the typed values against it. m_periods runs parallel to the period
 * box and turns its row into a history type.
 */
#include "app/alerts/dialogs/sel_study_param.h"

#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "app/formulas/dialogs/formula_dlg_text.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <cstdlib>
#include <mutex>

namespace {

constexpr int kRowHeight = 18;
// Both ends are included, so FillPeriods asks for 100 ids.
constexpr int kFirstUserCycle = 6400, kLastUserCycle = 6499;

void RegisterSelStudyParamTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CSelStudyParam;
        constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"设置选股指标参数";
        t.cx = 240;
        t.cy = 170;
        // Operator and value occupy the same strip as period and match; this works because only
        // one of the two groups is shown.
        t.items = {
            dlg::LText(L"", D::kTitle, 8, 6, 224, 10),
            dlg::ComboBox(D::kOperator, 8, 22, 60, 60, kList),
            dlg::EditText(D::kValue, 74, 22, 80, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::LText(L"周期", D::kPeriodLabel, 8, 24, 20, 10),
            dlg::ComboBox(D::kPeriod, 30, 22, 70, 120, kList),
            dlg::LText(L"匹配", D::kMatchLabel, 110, 24, 20, 10),
            dlg::ComboBox(D::kMatch, 132, 22, 70, 120, kList),
            dlg::GroupBox(L"", D::kGridPlace, 8, 40, 224, 100),
            dlg::PushButton(L"打开", D::kOpen, 8, 148, 50, 14),
            dlg::DefPushButton(L"确定", IDOK, 124, 148, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 182, 148, 50, 14),
        };
        // Index 8 is the "打开" button. Inserting or moving an item before it means changing this
        // index too.
        t.items[8].hidden = true;
        RegisterDialogTemplate(t);
    });
}

// The values go straight to a printf-style call, so each argument's type must match its place in
// the format.
CString Format(const wchar_t* format, auto... values)
{
    CString text;
    text.Format(format, values...);
    return text;
}

CComboBox* Combo(CWnd* dialog, int id) { return static_cast<CComboBox*>(dialog->GetDlgItem(id)); }

}  // namespace

CSelStudyParam::CSelStudyParam(CWnd* parent) : CDialog(kTemplate, parent) { RegisterSelStudyParamTemplate(); }

BOOL CSelStudyParam::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillPeriods();
    CRect place;
    // The group box only marks where the grid goes. Its rectangle comes in screen coordinates and
    // must be converted, because a child window is placed in client coordinates.
    GetDlgItem(kGridPlace)->GetWindowRect(&place);
    ScreenToClient(&place);
    GetDlgItem(kGridPlace)->ShowWindow(SW_HIDE);
    m_grid.Create(place, this, kGridId, WS_CHILD | WS_BORDER | WS_TABSTOP);
    m_grid.SetColumnCount(4);
    m_grid.SetRowCount(1);
    m_grid.SetFixedRowCount(1);
    // Name, minimum and maximum are fixed columns, which leaves column 3 for the value.
    m_grid.SetFixedColumnCount(3);
    const wchar_t* headings[] = {L"参数名", L"最小", L"最大", L"值"};
    for (int c = 0; c < 4; ++c) {
        m_grid.SetItemText(0, c, headings[c]);
        // A place 340 wide gives (340 - 20) / 4 - 1 = 79 for each column.
        m_grid.SetColumnWidth(c, (place.Width() - 20) / 4 - 1);
    }
    m_grid.SetRowHeight(0, kRowHeight);
    for (const wchar_t* text : {L"大于", L"小于", L"等于"}) Combo(this, kOperator)->AddString(text);
    // The entry for n periods sits at index n - 1; ShowFormula and StoreFormula convert with that
    // offset.
    for (int n = 1; n <= 10; ++n) Combo(this, kMatch)->AddString(Format(L"近%d周期内", n));
    Combo(this, kMatch)->SetCurSel(0);
    ShowControls({kOperator, kValue, kPeriodLabel, kPeriod, kMatchLabel, kMatch}, false);
    m_grid.ShowWindow(SW_HIDE);
    // Has to come last: it shows controls hidden just above and selects entries that must already
    // be in the boxes.
    ShowCondition();
    return TRUE;
}

void CSelStudyParam::FillPeriods()
{
    const struct {
        const wchar_t* name;
        uint16_t his_type;
    } fixed[] = {{L"1分钟", 1},   {L"5分钟", 2},   {L"15分钟", 3}, {L"30分钟", 4}, {L"60分钟", 5}, {L"120分钟", 6},
                 {L"日线", kDay}, {L"周线", 102}, {L"月线", 103}, {L"季线", 104}, {L"年线", 105}};
    // The box is not sorted, so each AddString appends and its index equals that of the matching
    // push_back. Adding to one without the other would store the wrong period.
    CComboBox* combo = Combo(this, kPeriod);
    for (const auto& entry : fixed) {
        combo->AddString(entry.name);
        m_periods.push_back(entry.his_type);
    }
    // Daily is the default until ShowFormula selects the condition's own period.
    SelectPeriod(kDay);
    for (int id = kFirstUserCycle; id <= kLastUserCycle; ++id) {
        const UserCycleKey cycle = GetUserCycleByCmdId(id);
        // Ids without a usable cycle are skipped in the box and in m_periods alike, which keeps
        // the two in step.
        if (cycle.number == 0 || cycle.name.empty()) continue;
        combo->AddString(XStr::ASC2UNC(cycle.name));
        m_periods.push_back(static_cast<uint16_t>(cycle.number));
    }
}

// Selects the first entry with this history type. A type that is not listed leaves the selection
// as it was.
void CSelStudyParam::SelectPeriod(uint16_t his_type)
{
    for (size_t i = 0; i < m_periods.size(); ++i)
        if (m_periods[i] == his_type) {
            Combo(this, kPeriod)->SetCurSel(static_cast<int>(i));
            return;
        }
}

void CSelStudyParam::ShowControls(std::initializer_list<int> ids, bool show)
{
    for (int id : ids) GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSelStudyParam::ShowCondition()
{
    // Without a condition the controls stay hidden, and OnOK closes the dialog without writing.
    if (!m_condition) return;
    const int32_t type = m_condition->GetType();
    const CString name = XStr::ASC2UNC(m_condition->GetName());
    if (type == kFinance || type == kQuote) {
        GetDlgItem(kTitle)->SetWindowText(CString(type == kFinance ? L"[财务] " : L"[行情] ") + name);
        ShowControls({kOperator, kValue}, true);
        if (const auto* memory = dynamic_cast<const TAS_Memory*>(m_condition.get())) {
            // The operator is stored as the index in the box: 0 for "大于", 1 for "小于", 2 for "等于".
            Combo(this, kOperator)->SetCurSel(memory->GetOp());
            GetDlgItem(kValue)->SetWindowText(Format(L"%g", memory->GetValue()));
        }
        return;
    }
    if (type == kFormula) {
        GetDlgItem(kTitle)->SetWindowText(L"[指标] " + name);
        ShowFormula();
    }
}

void CSelStudyParam::ShowFormula()
{
    const auto* formula = dynamic_cast<const TAS_TAStudy*>(m_condition.get());
    // A formula gone from the store leaves only the title: there is nothing to check the values against.
    if (!formula ||
        !boost::serialization::singleton<TAF_Manager>::get_mutable_instance().FindStudy(formula->GetName(), m_formula) ||
        !m_formula) {
        // The null pointer tells StoreFormula that no values were shown, so OK leaves the
        // condition alone.
        m_formula.reset();
        return;
    }
    const std::vector<double>& values = formula->GetParams();
    // The shorter list decides, so neither is read past its end. With 4 defined parameters and 3
    // stored values, 3 rows are shown and the grid has 4 with its heading.
    const size_t rows = std::min(m_formula->params.size(), values.size());
    m_grid.SetRowCount(static_cast<int>(rows) + 1);
    for (size_t i = 0; i < rows; ++i) {
        const TAF_StudyParam& param = m_formula->params[i];
        const int row = static_cast<int>(i) + 1;
        m_grid.SetItemText(row, 0, XStr::ASC2UNC(param.name));
        m_grid.SetItemText(row, 1, Format(L"%d", param.minimum));
        m_grid.SetItemText(row, 2, Format(L"%d", param.maximum));
        // Shown without decimals, since StoreFormula reads the cell back as an integer.
        m_grid.SetItemText(row, 3, Format(L"%.0f", values[i]));
        m_grid.SetRowHeight(row, kRowHeight);
    }
    SelectPeriod(formula->GetHisType());
    // 3 days select index 2. Values outside the ten entries are pulled in: 0 selects index 0 and
    // 15 selects index 9.
    Combo(this, kMatch)->SetCurSel(std::clamp(formula->GetDays(), 1, 10) - 1);
    ShowControls({kPeriodLabel, kPeriod, kMatchLabel, kMatch}, true);
    m_grid.ShowWindow(SW_SHOW);
}

// Checks all the rows before it writes anything, so a false answer leaves the condition unchanged.
bool CSelStudyParam::StoreFormula()
{
    auto* formula = dynamic_cast<TAS_TAStudy*>(m_condition.get());
    if (!formula || !m_formula) return true;  // nothing shown, nothing changed
    // Closes a cell still being edited before the texts are read below.
    m_grid.EndEditing(true);
    std::vector<double> values;
    // Only the rows shown are read, each against its own parameter.
    for (int row = 1; row < m_grid.GetRowCount(); ++row) {
        // Row 0 is the heading, so row 1 belongs to parameter 0.
        const TAF_StudyParam& param = m_formula->params[static_cast<size_t>(row - 1)];
        const int64_t value = LeadingInteger(m_grid.GetItemText(row, 3));
        // Both limits are allowed values: with a range of 1 to 100, 0 and 101 are refused.
        if (value < param.minimum || value > param.maximum) {
            AfxMessageBox(L"参数值超出有效范围, 请重新设置", MB_OK);
            m_grid.SetFocus();
            return false;
        }
        values.push_back(static_cast<double>(value));
    }
    formula->SetDays(Combo(this, kMatch)->GetCurSel() + 1);
    const int period = Combo(this, kPeriod)->GetCurSel();
    // Without a selected period the index is -1 and the condition keeps its history type.
    if (period >= 0 && period < static_cast<int>(m_periods.size())) formula->SetHisType(m_periods[static_cast<size_t>(period)]);
    // Parameters past the rows shown keep their values.
    std::vector<double> params = formula->GetParams();
    // The copy fits because ShowFormula made no more rows than there are stored values. With 5
    // stored and 3 shown, the first 3 are replaced and the last 2 stay.
    std::copy(values.begin(), values.end(), params.begin());
    formula->SetParams(params);
    return true;
}

void CSelStudyParam::OnOK()
{
    if (!m_condition) {
        CDialog::OnOK();
        return;
    }
    const int32_t type = m_condition->GetType();
    if (type == kFinance || type == kQuote) {
        CString text;
        GetDlgItem(kValue)->GetWindowText(text);
        if (auto* memory = dynamic_cast<TAS_Memory*>(m_condition.get())) {
            // With no operator selected GetCurSel gives -1, which max turns into 0, the "大于"
            // entry.
            memory->SetOp(static_cast<uint8_t>(std::max(0, Combo(this, kOperator)->GetCurSel())));
            // atof reads a leading number and gives 0 for text that does not start with one.
            memory->SetValue(std::atof(XStr::UNC2ASC(text).c_str()));
        }
    } else if (type == kFormula && !StoreFormula()) {
        // Leaving before CDialog::OnOK keeps the dialog open, so the user can correct the refused
        // value.
        return;
    }
    CDialog::OnOK();
}
