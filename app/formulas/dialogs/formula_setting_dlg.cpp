/*
 * Fills a panel of controls from a formula record, or from defaults for a new formula, and writes
 * them back into a record on request. OnInitDialog loads the fields, OnCommand records in
 * m_modified that the user changed something, and GatherSettings copies the fields into the
 * caller's record. Several combo boxes work by position: the selected index is itself the stored
 * value, or an index into m_groups, so the order in which entries are added matters. m_study must
 * be set before the dialog is created, because the fields are loaded just once.
 */
#include "app/formulas/dialogs/formula_setting_dlg.h"

#include "app/formulas/dialogs/formula_dlg_templates.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/xstr.h"
#include "base/strutil.h"
#include "platform/winui/stdctrls.h"

#include <cstdio>
#include <cstdlib>

namespace {

CComboBox* Combo(const CWnd* dlg, int id) { return static_cast<CComboBox*>(dlg->GetDlgItem(id)); }

const std::string& DefaultType()
{
    static const std::string type = XStr::UNC2ASC(L"技术指标");
    return type;
}

}  // namespace

CFormulaSettingDlg::CFormulaSettingDlg() : CDialog(kTemplate, nullptr) { RegisterFormulaDialogTemplates(); }

int CFormulaSettingDlg::Selection(int id) const { return Combo(this, id)->GetCurSel(); }

CString CFormulaSettingDlg::Text(int id) const
{
    CString text;
    GetDlgItem(id)->GetWindowText(text);
    return text;
}

BOOL CFormulaSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Setting the text of an edit control sends EN_CHANGE, which OnCommand would otherwise take
    // for a change by the user.
    m_initialising = true;
    // An existing formula's own path wins; the path from SetTypePath counts only when there is no
    // formula.
    const std::string path = m_study ? m_study->typePath : m_typePath;
    const size_t slash = path.find('/');
    std::string group;
    // Only the first slash divides: "T/A/B" gives type "T" and group "A/B". Without a slash, or
    // with one at the start, the default type is used and the group name stays empty.
    if (slash != std::string::npos && slash > 0) {
        m_type = path.substr(0, slash);
        group = path.substr(slash + 1);
    } else {
        m_type = DefaultType();
    }
    m_groups.clear();
    TAF_Manager::GetGroups(m_type, m_groups);
    CComboBox* groups = Combo(this, kGroup);
    // A group name that is not in the list falls back to the first entry.
    int chosen = 0;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        // GatherSettings uses the combo index as an index into m_groups, so the box must keep this
        // order and not sort.
        groups->AddString(XStr::ASC2UNC(m_groups[i]));
        if (m_groups[i] == group) chosen = static_cast<int>(i);
    }
    groups->SetCurSel(m_groups.empty() ? -1 : chosen);

    for (const wchar_t* text : {L"副图指标", L"主图指标", L"不画线指标"}) Combo(this, kDrawMode)->AddString(text);
    int draw = 0;
    // The main chart flag wins if both flags are set, and neither flag means entry 2, no drawing.
    // A new formula starts as a sub chart, entry 0.
    if (m_study) draw = (m_study->flags & kStudyMainChart) ? 1 : (m_study->flags & kStudySubChart) ? 0 : 2;
    Combo(this, kDrawMode)->SetCurSel(draw);

    GetDlgItem(kVersion)->SetWindowText(m_study ? XStr::ASC2UNC(m_study->version) : CString(L"0.0.0"));
    for (const wchar_t* text : {L"缺省", L"品种价格位数", L"0位小数", L"1位小数", L"2位小数", L"3位小数"})
        Combo(this, kDecimals)->AddString(text);
    Combo(this, kDecimals)->SetCurSel(m_study ? m_study->decimals : 0);
    for (const wchar_t* text : {L"自动", L"价格型", L"成交量", L"自定义"}) Combo(this, kAxisType)->AddString(text);
    Combo(this, kAxisType)->SetCurSel(m_study ? m_study->axisType : 0);
    if (m_study) ShowAxisLines();
    // Entry 3 is the custom axis, the one choice for which the lines can be edited. For the others
    // a formula's stored lines remain visible but disabled.
    GetDlgItem(kAxisLines)->EnableWindow(Selection(kAxisType) == 3);

    // There is no separate flag for protection: a password that is not empty means the formula is
    // protected.
    const bool protect = m_study && !m_study->password.empty();
    CheckDlgButton(kProtect, protect ? BST_CHECKED : BST_UNCHECKED);
    if (protect) {
        GetDlgItem(kPassword)->SetWindowText(XStr::ASC2UNC(m_study->password));
        GetDlgItem(kPasswordAgain)->SetWindowText(XStr::ASC2UNC(m_study->password));
    }
    GetDlgItem(kPassword)->EnableWindow(protect);
    GetDlgItem(kPasswordAgain)->EnableWindow(protect);
    m_initialising = false;
    m_modified = false;
    return TRUE;
}

// Joins the lines with commas and two decimals, so 1.5 and 20 become "1.50,20.00", the form
// GatherSettings splits again. Without a formula the field is emptied.
void CFormulaSettingDlg::ShowAxisLines()
{
    std::wstring text;
    if (m_study)
        for (double line : m_study->axisLines) {
            wchar_t number[64];
            std::swprintf(number, 64, L"%.2f", line);
            if (!text.empty()) text += L",";
            text += number;
        }
    GetDlgItem(kAxisLines)->SetWindowText(text.c_str());
}

BOOL CFormulaSettingDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    const int id = LOWORD(wp);
    const UINT code = HIWORD(wp);
    if (id == kAxisType && code == CBN_SELCHANGE) {
        OnAxisTypeChange();
        return TRUE;
    }
    if (id == kProtect && code == BN_CLICKED) {
        OnPasswordCheck();
        return TRUE;
    }
    // The axis type and the protect box are absent here because their handlers above set
    // m_modified themselves.
    const bool selection = (id == kGroup || id == kDrawMode || id == kDecimals) && code == CBN_SELCHANGE;
    const bool text = (id == kAxisLines || id == kVersion || id == kPassword || id == kPasswordAgain) && code == EN_CHANGE;
    if (selection || text) {
        if (!m_initialising) m_modified = true;
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CFormulaSettingDlg::OnAxisTypeChange()
{
    const bool custom = Selection(kAxisType) == 3;
    // Going back to the custom axis shows the formula's stored lines again and replaces what was
    // typed in the field before.
    if (custom) ShowAxisLines();
    GetDlgItem(kAxisLines)->EnableWindow(custom);
    m_modified = true;
}

// Unticking the box disables the password fields but keeps their text, so ticking it again brings
// the typed password back. GatherSettings ignores that text while the box is off.
void CFormulaSettingDlg::OnPasswordCheck()
{
    const bool on = IsDlgButtonChecked(kProtect) == BST_CHECKED;
    GetDlgItem(kPassword)->EnableWindow(on);
    GetDlgItem(kPasswordAgain)->EnableWindow(on);
    m_modified = true;
}

// An empty first field is reported before a mismatch, even if the second field has text. A
// mismatch clears both fields so that the password is typed afresh.
bool CFormulaSettingDlg::CheckPassword()
{
    const CString first = Text(kPassword);
    if (first.IsEmpty()) {
        AfxMessageBox(L"请输入密码！", MB_OK);
        return false;
    }
    if (first != Text(kPasswordAgain)) {
        AfxMessageBox(L"两次输入密码不一致，请重新输入！", MB_OK);
        GetDlgItem(kPassword)->SetWindowText(L"");
        GetDlgItem(kPasswordAgain)->SetWindowText(L"");
        return false;
    }
    return true;
}

bool CFormulaSettingDlg::GatherSettings(TAF_StudyInfo& study)
{
    const bool protect = IsDlgButtonChecked(kProtect) == BST_CHECKED;
    // The check comes before the first write to the record, so a failure leaves the caller's
    // record as it was.
    if (protect && !CheckPassword()) return false;
    const int group = Selection(kGroup);
    // Without a selection the group name is empty and the path becomes the type followed by a bare
    // slash.
    const std::string group_name = group >= 0 && group < static_cast<int>(m_groups.size()) ? m_groups[static_cast<size_t>(group)] : "";
    study.typePath = m_type + "/" + group_name;
    // Both drawing bits are cleared before one is set, so they cannot end up set together through
    // this panel. Choice 2 leaves both clear, and the other flags keep their values.
    study.flags &= ~static_cast<uint32_t>(kStudyMainChart | kStudySubChart);
    const int draw = Selection(kDrawMode);
    if (draw == 0) study.flags |= kStudySubChart;
    if (draw == 1) study.flags |= kStudyMainChart;
    study.version = XStr::UNC2ASC(Text(kVersion));
    study.decimals = Selection(kDecimals);
    study.axisType = Selection(kAxisType);
    study.axisLines.clear();
    std::vector<std::string> pieces;
    qen::str::split_s(pieces, XStr::UNC2ASC(Text(kAxisLines)), ",");
    // strtod gives 0 for a piece that does not start with a number, so "10,abc" is stored as 10
    // and 0.
    for (const std::string& piece : pieces) study.axisLines.push_back(std::strtod(piece.c_str(), nullptr));
    study.password = protect ? XStr::UNC2ASC(Text(kPassword)) : std::string();
    return true;
}
