/*
 * Edits which output lines of a formula are hidden. The constructor fetches the compile result,
 * the caller then sets the scheme, and on opening the dialog turns the scheme's hidden line
 * indexes into unchecked rows. OK does the reverse and collects the unchecked rows back into the
 * scheme for the caller to read. The scheme's owner decides whether name and shortcut flag can be
 * edited or the name is just a title.
 */
#include "app/formulas/dialogs/ta_showhide_dlg.h"

#include "app/formulas/dialogs/study_bar_templates.h"
#include "base/common/xstr.h"
#include "formula/compiler/compile_result.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// Outputs of this name drawn as a plain line carry values for the signal functions only; the
// user has nothing to show or hide there.
constexpr char kSideOutputPrefix[] = "@_S_@N";
constexpr int32_t kPlainLine = 1;

// The rfind call with position 0 tests whether the name starts with the prefix. Both conditions
// must hold, so an output with such a name but another draw style is still listed.
bool IsSideOutput(const TAF_DrawInfo& line) { return line.draw_style == kPlainLine && line.name.rfind(kSideOutputPrefix, 0) == 0; }

}  // namespace

// Types 10 and 11 share one text, and a number with no case, such as 17, gives an empty cell.
const wchar_t* DrawTypeText(int32_t draw_type)
{
    switch (draw_type) {
        case 0: return L"不绘图";
        case 1: return L"曲线";
        case 2: return L"K线";
        case 3: return L"成交量线";
        case 4: return L"双色棒";
        case 5: return L"STICKLINE";
        case 6: return L"小叉线";
        case 7: return L"画小圆圈线";
        case 8: return L"小圆点线";
        case 9: return L"虚线";
        case 10:
        case 11: return L"文字";
        case 12: return L"图标";
        case 13: return L"柱状线";
        case 14: return L"折线段";
        case 15: return L"画直线";
        case 16: return L"半透明区域";
        case 20: return L"带状线";
        case 21: return L"盒子图";
        case 22: return L"标题";
        case 23: return L"矩形框";
        default: return L"";
    }
}

CTAShowHideDlg::CTAShowHideDlg(const std::string& formula, CWnd* parent) : CDialog(kTemplate, parent), m_formula(formula)
{
    RegisterStudyBarDialogTemplates();
    TAF_StudyPtr study;
    // The compile result is requested only for a formula the store knows, and a failed request
    // resets the pointer. A non-null m_compiled therefore means its lines can be listed.
    if (Store().FindStudy(formula, study) && !Store().GetCompileResult(formula, m_compiled)) m_compiled.reset();
}

CListCtrl& CTAShowHideDlg::GetOutputs() const { return *static_cast<CListCtrl*>(GetDlgItem(kOutputs)); }

BOOL CTAShowHideDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl& list = GetOutputs();
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, L"输出名称", LVCFMT_CENTER, 150);
    list.InsertColumn(1, L"画线类型", LVCFMT_LEFT, 80);
    if (m_compiled) FillOutputs();

    const CString name = XStr::ASC2UNC(m_scheme.name);
    // In this mode the label takes over the title, and the edit and the shortcut box are hidden
    // because neither belongs to display settings.
    if (m_scheme.owner == kDisplaySettingsOwner) {
        GetDlgItem(kNameLabel)->SetWindowText(name);
        GetDlgItem(kName)->ShowWindow(SW_HIDE);
        GetDlgItem(kShortcut)->ShowWindow(SW_HIDE);
    } else {
        GetDlgItem(kName)->SetWindowText(name);
        CheckDlgButton(kShortcut, m_scheme.shortcut != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void CTAShowHideDlg::FillOutputs()
{
    CListCtrl& list = GetOutputs();
    list.DeleteAllItems();
    const std::vector<TAF_DrawInfo>& lines = m_compiled->line_infos;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsSideOutput(lines[i])) continue;
        const int row = list.InsertItem(list.GetItemCount(), XStr::ASC2UNC(lines[i].name));
        list.SetItemData(row, i);
        list.SetItemText(row, 1, DrawTypeText(lines[i].draw_style));
        // The scheme lists hidden lines while a check means shown, hence the negation below.
        const bool hidden = std::find(m_scheme.lines.begin(), m_scheme.lines.end(), static_cast<int32_t>(i)) != m_scheme.lines.end();
        list.SetCheck(row, !hidden);
    }
    UpdateSelectAll();
}

// The box ends up checked when no row is unchecked, which includes an empty list. The loop stops
// at the first unchecked row.
void CTAShowHideDlg::UpdateSelectAll()
{
    const CListCtrl& list = GetOutputs();
    bool all = true;
    for (int i = 0; i < list.GetItemCount() && all; ++i) all = list.GetCheck(i) != FALSE;
    CheckDlgButton(kSelectAll, all ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CTAShowHideDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (LOWORD(wp) == kSelectAll && HIWORD(wp) == BN_CLICKED) {
        // An automatic check box has already switched its state when the click arrives, so this
        // reads the new state, which is then applied to every row.
        const bool check = IsDlgButtonChecked(kSelectAll) == BST_CHECKED;
        CListCtrl& list = GetOutputs();
        for (int i = 0; i < list.GetItemCount(); ++i) list.SetCheck(i, check);
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CTAShowHideDlg::OnOK()
{
    // The display settings' name is a title shown in the static text, not in the hidden edit:
    // it stays as it came.
    if (m_scheme.owner != kDisplaySettingsOwner) {
        CString name;
        GetDlgItem(kName)->GetWindowText(name);
        m_scheme.name = XStr::UNC2ASC(name);
        m_scheme.shortcut = IsDlgButtonChecked(kShortcut) == BST_CHECKED ? 1 : 0;
    }
    m_scheme.lines.clear();
    const CListCtrl& list = GetOutputs();
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (!list.GetCheck(i)) m_scheme.lines.push_back(static_cast<int32_t>(list.GetItemData(i)));
    CDialog::OnOK();
}
