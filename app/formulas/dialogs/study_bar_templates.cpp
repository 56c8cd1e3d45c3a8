/*
 * Describes four dialogs as in-memory tables and hands each to the dialog layer under its template
 * id. Ids and control numbers come from the dialog classes themselves, so the lookups by control
 * id in those classes find the controls laid out here. The dialog constructors shown here call the
 * single public function, which has to happen before the window is created.
 */
#include "app/formulas/dialogs/study_bar_templates.h"

#include "app/formulas/dialogs/study_set_dlg.h"
#include "app/formulas/dialogs/ta_showhide_dlg.h"
#include "app/formulas/dialogs/ta_showhide_scheme_dlg.h"
#include "app/formulas/dialogs/ta_template_dlg.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

namespace {

// Shared by the report lists below. LVS_SHOWSELALWAYS keeps the selected row visible when focus
// moves to a button, which matters because the buttons act on that row.
constexpr DWORD kReport = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

void RegisterStudySet()
{
    using D = CStudySetDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"设置指标";
    t.cx = 426;
    t.cy = 241;
    // Three columns in a width of 426: the tree covers 7 to 187, the buttons 192 to 234 and the
    // chosen list 239 to 419, which leaves a margin of 7 on the right. A wider column has to be
    // paid for by the others or by cx.
    t.items = {
        dlg::LText(L"技术指标", IDC_STATIC, 7, 7, 60, 10),
        dlg::Control(L"", D::kTree, WC_TREEVIEW,
                     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 19,
                     180, 195),
        dlg::PushButton(L"添加", D::kAdd, 192, 60, 42, 14),
        dlg::PushButton(L"删除", D::kRemove, 192, 82, 42, 14),
        dlg::PushButton(L"上移", D::kUp, 192, 118, 42, 14),
        dlg::PushButton(L"下移", D::kDown, 192, 140, 42, 14),
        dlg::LText(L"选用指标", IDC_STATIC, 239, 7, 60, 10),
        dlg::Control(L"", D::kChosen, WC_LISTVIEW, kReport, 239, 19, 180, 195),
        dlg::DefPushButton(L"确定", IDOK, 314, 220, 50, 14),
        dlg::PushButton(L"取消", IDCANCEL, 369, 220, 50, 14),
    };
    RegisterDialogTemplate(t);
}

void RegisterShowHide()
{
    using D = CTAShowHideDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"设置指标显示";
    t.cx = 217;
    t.cy = 184;
    // The name label runs from 7 to 157 and so lies under the edit, which starts at 42. That is
    // intended for the display settings, where the edit is hidden and the label carries a longer
    // title.
    t.items = {
        dlg::LText(L"方案名：", D::kNameLabel, 7, 9, 150, 10),
        dlg::EditText(D::kName, 42, 7, 110, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::AutoCheckBox(L"快捷菜单", D::kShortcut, 160, 9, 50, 10, WS_TABSTOP),
        dlg::Control(L"", D::kOutputs, WC_LISTVIEW, kReport, 7, 26, 203, 130),
        dlg::AutoCheckBox(L"全选", D::kSelectAll, 7, 164, 50, 10, WS_TABSTOP),
        dlg::DefPushButton(L"确定", IDOK, 106, 162, 50, 14),
        dlg::PushButton(L"取消", IDCANCEL, 160, 162, 50, 14),
    };
    RegisterDialogTemplate(t);
}

void RegisterSchemes()
{
    using D = CTAShowhideSchemeDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"显示方案管理";
    t.cx = 203;
    t.cy = 141;
    // LVS_SINGLESEL is added to this list because the scheme commands work on one selected row.
    t.items = {
        dlg::LText(L"方案：", IDC_STATIC, 7, 7, 40, 10),
        dlg::Control(L"", D::kSchemes, WC_LISTVIEW, kReport | LVS_SINGLESEL, 7, 19, 140, 115),
        dlg::PushButton(L" 新建", D::kNew, 152, 19, 44, 14),
        dlg::PushButton(L"删除", D::kDelete, 152, 38, 44, 14),
        dlg::PushButton(L"修改", D::kModify, 152, 57, 44, 14),
        dlg::DefPushButton(L"确定", IDOK, 152, 101, 44, 14),
        dlg::PushButton(L"取消", IDCANCEL, 152, 120, 44, 14),
    };
    RegisterDialogTemplate(t);
}

void RegisterTemplates()
{
    using D = CTATemplateDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"指标模板管理";
    t.cx = 285;
    t.cy = 181;
    // The open button uses IDOK, so opening a template ends the modal run with the same result as
    // a confirmation in the other dialogs.
    t.items = {
        dlg::Control(L"", D::kList, WC_LISTVIEW, kReport, 7, 7, 271, 145),
        dlg::PushButton(L"删除", D::kDelete, 7, 160, 50, 14),
        dlg::DefPushButton(L"打开", IDOK, 174, 160, 50, 14),
        dlg::PushButton(L"取消", IDCANCEL, 228, 160, 50, 14),
    };
    RegisterDialogTemplate(t);
}

}  // namespace

void RegisterStudyBarDialogTemplates()
{
    // Later calls return without registering again, and a call arriving from another thread during
    // the first one waits until the four tables are in place.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStudySet();
        RegisterShowHide();
        RegisterSchemes();
        RegisterTemplates();
    });
}
