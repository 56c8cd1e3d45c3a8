/*
 * Lets the user tick chart periods, with one table behind it all: Boxes() places the check boxes
 * in the template, sets their ticks on opening and is walked again on OK to collect the result.
 * The caller hands over the current types before the dialog runs and reads the new list after OK.
 */
#include "app/chartviews/matrix_cycle_dlg.h"

#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <algorithm>
#include <mutex>

namespace {

void RegisterMatrixCycleTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CMatrixCycleDlg::kTemplate;
        t.caption = L"选择矩阵周期";
        t.cx = 186;
        t.cy = 112;
        // Three columns of four boxes.
        int i = 0;
        for (const CMatrixCycleDlg::Box& box : CMatrixCycleDlg::Boxes()) {
            // The sixth box (index 5) gets column 2, row 1, so x 128 and y 26. A fifth row would
            // start at y 74 and run into the text at y 76.
            const int column = i % 3, row = i / 3;
            t.items.push_back(dlg::AutoCheckBox(box.text, box.control, 12 + 58 * column, 10 + 16 * row, 52, 10, WS_TABSTOP));
            ++i;
        }
        t.items.push_back(dlg::LText(L"最多支持显示8个周期", IDC_STATIC, 12, 76, 100, 10));
        t.items.push_back(dlg::DefPushButton(L"确定", IDOK, 70, 92, 50, 14));
        t.items.push_back(dlg::PushButton(L"取消", IDCANCEL, 126, 92, 50, 14));
        RegisterDialogTemplate(t);
    });
}

}  // namespace

const std::vector<CMatrixCycleDlg::Box>& CMatrixCycleDlg::Boxes()
{
    static const std::vector<Box> boxes = {
        {1132, L"1分钟", 1}, {1133, L"5分钟", 2}, {1134, L"15分钟", 3}, {1135, L"30分钟", 4},
        {1136, L"60分钟", 5}, {1142, L"120分钟", 6}, {1137, L"日", 101}, {1138, L"周", 102},
        {1139, L"月", 103},  {1140, L"季", 104},    {1143, L"半年", 106}, {1141, L"年", 105},
    };
    return boxes;
}

CMatrixCycleDlg::CMatrixCycleDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterMatrixCycleTemplate(); }

BOOL CMatrixCycleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const Box& box : Boxes()) {
        // A type in the list that has no box is not shown, and OK then drops it.
        const bool ticked = std::find(m_cycles.begin(), m_cycles.end(), box.type) != m_cycles.end();
        if (auto* button = static_cast<CButton*>(GetDlgItem(box.control))) button->SetCheck(ticked ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void CMatrixCycleDlg::OnOK()
{
    // The list is rebuilt in table order, whatever order SetCycles gave. With all twelve boxes
    // ticked, types 1 to 6, 101 and 102 remain; with none ticked it is empty.
    m_cycles.clear();
    for (const Box& box : Boxes()) {
        const auto* button = static_cast<CButton*>(GetDlgItem(box.control));
        // At most eight periods, the first ticked in table order.
        if (button && button->GetCheck() == BST_CHECKED && m_cycles.size() < kMaxCycles) m_cycles.push_back(box.type);
    }
    CDialog::OnOK();
}
