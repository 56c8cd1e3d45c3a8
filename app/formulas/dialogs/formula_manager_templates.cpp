/*
 * Builds three dialog layouts in code and registers each under the id its dialog class carries as
 * kTemplate. The control ids come from the same classes, so the numbers a dialog looks up are the
 * numbers its layout was built with. RegisterFormulaManagerTemplates is the single entry point and
 * has to run before one of these dialogs is created, which is why CSelectStudyDlg calls it in its
 * constructor.
 */
#include "app/formulas/dialogs/formula_manager_templates.h"

#include "app/formulas/dialogs/formula_export_dlg.h"
#include "app/formulas/dialogs/formula_manager_dlg.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"
#include "platform/winui/richedit.h"

#include <mutex>

namespace {

// Shared by the three trees. TVS_SHOWSELALWAYS keeps the selected formula marked after the focus
// moves to a button or another control.
constexpr DWORD kTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

void RegisterPicker()
{
    using D = CSelectStudyDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"选择指标";
    t.cx = 288;
    t.cy = 226;
    t.items = {
        dlg::Control(L"", D::kTree, WC_TREEVIEW, kTreeStyle, 7, 7, 210, 212),
        dlg::LText(L"选择周期", D::kPeriodLabel, 224, 7, 56, 10),
        dlg::ComboBox(D::kPeriod, 224, 19, 56, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        dlg::DefPushButton(L"确定", IDOK, 224, 184, 56, 14),
        dlg::PushButton(L"取消", IDCANCEL, 224, 204, 56, 14),
    };
    RegisterDialogTemplate(t);
}

void RegisterManager()
{
    using D = CFormulaManagerDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"公式管理器";
    t.cx = 300;
    t.cy = 250;
    // The tab strip ends at y 21 and the tree starts at y 22: one tree lies below the tabs and
    // serves them all, instead of a page per tab.
    t.items = {
        dlg::Control(L"", D::kTabs, WC_TABCONTROL, WS_TABSTOP, 7, 7, 226, 14),
        dlg::Control(L"", D::kTree, WC_TREEVIEW, kTreeStyle, 7, 22, 226, 221),
        dlg::PushButton(L"新建", D::kNew, 240, 22, 53, 14),
        dlg::PushButton(L"修改", D::kModify, 240, 42, 53, 14),
        dlg::PushButton(L"删除", D::kDelete, 240, 62, 53, 14),
        dlg::PushButton(L"查找(F3)", D::kFind, 240, 82, 53, 14),
        dlg::PushButton(L"预览", D::kPreview, 240, 102, 53, 14),
        dlg::PushButton(L"导出", D::kExport, 240, 132, 53, 14),
        dlg::PushButton(L"导入", D::kImport, 240, 152, 53, 14),
        dlg::PushButton(L"退出", IDCANCEL, 240, 229, 53, 14),
    };
    RegisterDialogTemplate(t);
}

void RegisterExport()
{
    using D = CFormulaExportDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"导出指标公式";
    t.cx = 360;
    t.cy = 240;
    constexpr DWORD kText = ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER;
    // The two checkboxes have the same rectangle (70, 221, 90 by 10), so the dialog must show one
    // at a time or they are drawn over each other.
    t.items = {
        dlg::Control(L"", D::kTree, WC_TREEVIEW, kTreeStyle | TVS_CHECKBOXES, 7, 7, 160, 204),
        dlg::Control(L"", D::kText, RICHEDIT_CLASS, kText, 174, 7, 179, 204),
        dlg::PushButton(L"选择全部", D::kSelectAll, 7, 219, 56, 14),
        dlg::AutoCheckBox(L"替换重名指标", D::kReplace, 70, 221, 90, 10, WS_TABSTOP),
        dlg::AutoCheckBox(L"加密导出", D::kProtect, 70, 221, 90, 10, WS_TABSTOP),
        dlg::DefPushButton(L"确定", IDOK, 241, 219, 53, 14),
        dlg::PushButton(L"取消", IDCANCEL, 300, 219, 53, 14),
    };
    RegisterDialogTemplate(t);
}

}  // namespace

void RegisterFormulaManagerTemplates()
{
    static std::once_flag once;
    // Later calls return at once, and a call made while the first is still running waits for it,
    // so the templates are registered whenever this returns.
    std::call_once(once, [] {
        RegisterPicker();
        RegisterManager();
        RegisterExport();
    });
}
