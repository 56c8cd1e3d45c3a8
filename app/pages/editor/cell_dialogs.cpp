/*
 * Builds the cell dialogs from templates made in code and moves their values between controls and
 * members. Each constructor registers the templates before the caller can open the dialog, and the
 * caller reads the members or GetResult after OK. The remove dialog works out the possible merges
 * on construction, disables the others when it opens and turns the checked button into one result
 * on OK.
 */
#include "app/pages/editor/cell_dialogs.h"

#include "platform/winui/resource.h"

#include <mutex>

namespace {

void RegisterCellTemplates()
{
    // The three templates are registered together by whichever dialog is constructed first;
    // call_once makes a second thread wait until they are complete. Control ids repeat between the
    // dialogs, 7005 for instance, which works because each is looked up in its own window.
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate split;
        split.id = CSplitGridDlg::kTemplate;
        split.caption = L"拆分单元格";
        split.cx = 150;
        split.cy = 70;
        split.items = {
            dlg::LText(L"列数：", -1, 10, 12, 40, 10),
            dlg::EditText(CSplitGridDlg::kColumns, 52, 10, 40, 12, ES_NUMBER | WS_TABSTOP),
            dlg::LText(L"行数：", -1, 10, 30, 40, 10),
            dlg::EditText(CSplitGridDlg::kRows, 52, 28, 40, 12, ES_NUMBER | WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 100, 9, 44, 14),
            dlg::PushButton(L"取消", IDCANCEL, 100, 27, 44, 14),
        };
        RegisterDialogTemplate(split);

        using R = CRemoveGridDlg;
        DialogTemplate remove;
        remove.id = R::kTemplate;
        remove.caption = L"删除单元格选项";
        remove.cx = 170;
        remove.cy = 110;
        // WS_GROUP on the first radio button and again on the OK button encloses the six choices,
        // so checking one clears just the other five. The order of the items is also the tab
        // order.
        remove.items = {
            dlg::AutoRadioButton(L"向左合并单元格", R::kMergeLeft, 12, 10, 100, 12, WS_GROUP | WS_TABSTOP),
            dlg::AutoRadioButton(L"向右合并单元格", R::kMergeRight, 12, 25, 100, 12),
            dlg::AutoRadioButton(L"向上合并单元格", R::kMergeUp, 12, 40, 100, 12),
            dlg::AutoRadioButton(L"向下合并单元格", R::kMergeDown, 12, 55, 100, 12),
            dlg::AutoRadioButton(L"删除整行", R::kDeleteRow, 12, 70, 100, 12),
            dlg::AutoRadioButton(L"删除整列", R::kDeleteColumn, 12, 85, 100, 12),
            dlg::DefPushButton(L"确定", IDOK, 118, 9, 44, 14, WS_GROUP),
            dlg::PushButton(L"取消", IDCANCEL, 118, 27, 44, 14),
        };
        RegisterDialogTemplate(remove);

        using S = CSetGridDlg;
        DialogTemplate sizes;
        sizes.id = S::kTemplate;
        sizes.caption = L"设置单元格属性";
        sizes.cx = 190;
        sizes.cy = 84;
        sizes.items = {
            dlg::LText(L"单元格最小宽度:", -1, 10, 12, 70, 10),
            dlg::EditText(S::kMinWidth, 82, 10, 44, 12, ES_NUMBER | WS_TABSTOP),
            dlg::LText(L"单元格最小高度:", -1, 10, 30, 70, 10),
            dlg::EditText(S::kMinHeight, 82, 28, 44, 12, ES_NUMBER | WS_TABSTOP),
            dlg::AutoCheckBox(L"固定单元格宽度", S::kFixWidth, 10, 48, 90, 12, WS_TABSTOP),
            dlg::AutoCheckBox(L"固定单元格高度", S::kFixHeight, 10, 64, 90, 12, WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 138, 9, 44, 14),
            dlg::PushButton(L"取消", IDCANCEL, 138, 27, 44, 14),
        };
        RegisterDialogTemplate(sizes);
    });
}

// The merge buttons with their results, in the order in which OK reads them.
struct MergeButton {
    int id, choice;
};
// Deleting the column has no entry because OnOK uses it as the result when none of these buttons
// is checked.
constexpr MergeButton kChoices[] = {
    {CRemoveGridDlg::kMergeLeft, CRemoveGridDlg::MergeLeft},   {CRemoveGridDlg::kMergeRight, CRemoveGridDlg::MergeRight},
    {CRemoveGridDlg::kMergeUp, CRemoveGridDlg::MergeUp},       {CRemoveGridDlg::kMergeDown, CRemoveGridDlg::MergeDown},
    {CRemoveGridDlg::kDeleteRow, CRemoveGridDlg::DeleteRow},
};

}  // namespace

// ---- split ----

CSplitGridDlg::CSplitGridDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterCellTemplates(); }

void CSplitGridDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kColumns, m_columns);
    // In MFC's data exchange a range check applies to the control exchanged just before it, so
    // each pair must stay together. A failed check on OK keeps the dialog open.
    DDV_MinMaxUInt(dx, m_columns, 1, 10);
    DDX_Text(dx, kRows, m_rows);
    DDV_MinMaxUInt(dx, m_rows, 1, 10);
}

// ---- remove ----

CRemoveGridDlg::CRemoveGridDlg(int rows, int columns, int row, int column, CWnd* parent)
    : CDialog(kTemplate, parent), m_allowed(AllowedChoices(rows, columns, row, column))
{
    RegisterCellTemplates();
}

int CRemoveGridDlg::AllowedChoices(int rows, int columns, int row, int column)
{
    // Row and column count from 0, and a merge needs a neighbour on that side. In a 3 x 3 table
    // the cell (0,0) gets 16 + 32 + 8 + 2 = 58; in a 1 x 2 table the cell (0,1) gets 16 + 32 + 1 =
    // 49.
    int allowed = DeleteRow | DeleteColumn;
    if (rows > 1 && row < rows - 1) allowed |= MergeDown;
    if (rows > 1 && row > 0) allowed |= MergeUp;
    if (columns >= 2 && column < columns - 1) allowed |= MergeRight;
    if (columns >= 2 && column > 0) allowed |= MergeLeft;
    return allowed;
}

BOOL CRemoveGridDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const MergeButton& button : kChoices) {
        if (button.choice == DeleteRow || (m_allowed & button.choice)) continue;
        CheckDlgButton(button.id, BST_UNCHECKED);
        if (CWnd* control = GetDlgItem(button.id)) control->EnableWindow(FALSE);
    }
    // The call clears every id from 7003 to 7008 and checks the last. Delete column, 7004, lies
    // inside that range, so new ids must keep kMergeLeft lowest and kDeleteRow highest.
    CheckRadioButton(kMergeLeft, kDeleteRow, kDeleteRow);
    return TRUE;
}

void CRemoveGridDlg::OnOK()
{
    // The result is stored before the base call closes the dialog. After a cancel GetResult still
    // gives the initial DeleteRow, so callers must test for IDOK first.
    m_result = DeleteColumn;
    for (const MergeButton& button : kChoices)
        if (IsDlgButtonChecked(button.id) == BST_CHECKED) {
            m_result = button.choice;
            break;
        }
    CDialog::OnOK();
}

// ---- sizes ----

CSetGridDlg::CSetGridDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterCellTemplates(); }

void CSetGridDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kMinWidth, m_minWidth);
    // A minimum that is still 0 when the dialog opens is out of range, so OK succeeds only after a
    // value from 10 to 1024 is entered, even if the user came just for the check boxes.
    DDV_MinMaxInt(dx, m_minWidth, kLeast, kMost);
    DDX_Text(dx, kMinHeight, m_minHeight);
    DDV_MinMaxInt(dx, m_minHeight, kLeast, kMost);
    // The boxes carry only yes or no; the page frame turns a set box into the cell's current width
    // or height, and a cleared one into 0.
    DDX_Check(dx, kFixWidth, m_fixWidth);
    DDX_Check(dx, kFixHeight, m_fixHeight);
}
