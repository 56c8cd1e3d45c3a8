/*
 * Builds in code the five dialog templates that the formula dialogs are created from. Each helper
 * fills a DialogTemplate with a dialog class's own id and control ids, so the layout and the code
 * that looks controls up share one set of constants, and then hands it to RegisterDialogTemplate.
 * RegisterFormulaDialogTemplates runs all the helpers once per process, and it has to be called
 * before one of these dialogs creates its window.
 */
#include "app/formulas/dialogs/formula_dlg_templates.h"

#include "app/formulas/dialogs/dlg_template_parts.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/dialogs/formula_explain_dlg.h"
#include "app/formulas/dialogs/formula_param_dlg.h"
#include "app/formulas/dialogs/formula_setting_dlg.h"
#include "app/formulas/dialogs/tafunc_set_dlg.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"
#include "platform/winui/richedit.h"

#include <mutex>

namespace {

using dlg_parts::DropList;
using dlg_parts::Place;

// Shared by the source, message, explanation and help boxes. ES_WANTRETURN lets Enter start a new
// line in the box; without it Enter would press the dialog's default button.
constexpr DWORD kMultiLine = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// The numbers after the control id are x, y, width and height. The right column starts at 178 and
// its six buttons are 36 wide at steps of 40, the last ending at 378 + 36 = 414 of 420. Panel and
// message pane both end at 286, since 36 + 250 = 222 + 64, which leaves 4 below them. These
// positions are the starting point that CFormulaEditDlg::LayoutControls stretches from.
void RegisterEditor()
{
    using D = CFormulaEditDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"指标公式编辑器";
    t.cx = 420;
    t.cy = 290;
    // The thick frame and the maximize box make the window resizable, which is why the editor lays
    // out its controls again in OnSize.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | DS_SETFONT;
    t.items = {
        dlg::LText(L"指标名称", IDC_STATIC, 4, 6, 34, 10),
        dlg::EditText(D::kName, 40, 4, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::LText(L"指标描述", IDC_STATIC, 148, 6, 34, 10),
        dlg::EditText(D::kDescription, 184, 4, 232, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::Control(L"", D::kTabs, WC_TABCONTROL, WS_TABSTOP, 4, 20, 170, 14),
        dlg::PushButton(L"说明", D::kExplain, 178, 20, 36, 14),
        dlg::PushButton(L"函数", D::kFunction, 218, 20, 36, 14),
        dlg::PushButton(L"编译", D::kCompile, 258, 20, 36, 14),
        dlg::PushButton(L"另存为", D::kSaveAs, 298, 20, 36, 14),
        dlg::DefPushButton(L"确定", IDOK, 338, 20, 36, 14),
        dlg::PushButton(L"取消", IDCANCEL, 378, 20, 36, 14),
        Place(D::kPanelPlace, 4, 36, 170, 250),
        dlg::Control(L"", D::kSource, RICHEDIT_CLASS, kMultiLine | ES_AUTOHSCROLL | WS_HSCROLL, 178, 38, 238, 180),
        dlg::Control(L"", D::kMessages, RICHEDIT_CLASS, kMultiLine | ES_READONLY, 178, 222, 238, 64),
    };
    RegisterDialogTemplate(t);
}

// The panel has no caption or buttons of its own, because it lives inside the editor, whose OK and
// Cancel act for it.
void RegisterPanel()
{
    using D = CFormulaSettingDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.cx = 170;
    t.cy = 230;
    // WS_CHILD lets the editor embed the panel, and DS_CONTROL lets the Tab key move between the
    // editor's controls and the panel's.
    t.style = WS_CHILD | DS_SETFONT | DS_CONTROL;
    t.items = {
        dlg::LText(L"公式类型", IDC_STATIC, 6, 8, 50, 10),
        DropList(D::kGroup, 60, 6, 104),
        dlg::LText(L"画线方法", IDC_STATIC, 6, 26, 50, 10),
        DropList(D::kDrawMode, 60, 24, 104),
        dlg::LText(L"公式版本", IDC_STATIC, 6, 44, 50, 10),
        dlg::EditText(D::kVersion, 60, 42, 104, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::LText(L"显示小数", IDC_STATIC, 6, 62, 50, 10),
        DropList(D::kDecimals, 60, 60, 104),
        dlg::LText(L"坐标类型", IDC_STATIC, 6, 80, 50, 10),
        DropList(D::kAxisType, 60, 78, 104),
        dlg::LText(L"坐标线位置，最多6个，用逗号分隔", IDC_STATIC, 6, 98, 158, 10),
        dlg::EditText(D::kAxisLines, 6, 110, 158, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::AutoCheckBox(L"密码保护", D::kProtect, 6, 132, 80, 10, WS_TABSTOP),
        dlg::LText(L"输入密码", IDC_STATIC, 6, 148, 50, 10),
        dlg::EditText(D::kPassword, 60, 146, 104, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::LText(L"验证密码", IDC_STATIC, 6, 166, 50, 10),
        dlg::EditText(D::kPasswordAgain, 60, 164, 104, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    };
    RegisterDialogTemplate(t);
}

// No style is set here, so the template keeps the default style of DialogTemplate; the same holds
// for the two helpers below.
void RegisterExplain()
{
    using D = CFormulaExplainDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"指标用法说明";
    t.cx = 300;
    t.cy = 180;
    t.items = {
        dlg::Control(L"", D::kText, RICHEDIT_CLASS, kMultiLine, 4, 4, 292, 152),
        dlg::DefPushButton(L"确定", IDOK, 196, 162, 46, 14),
        dlg::PushButton(L"取消", IDCANCEL, 248, 162, 46, 14),
    };
    RegisterDialogTemplate(t);
}

// The place holder spans 4 to 236 of the 240 units across and ends at 134, so the button row at
// 142 stays clear of it.
void RegisterParams()
{
    using D = CFormulaParamDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"修改指标参数";
    t.cx = 240;
    t.cy = 160;
    t.items = {
        Place(D::kGridPlace, 4, 4, 232, 130),
        dlg::PushButton(L"恢复默认", D::kRestore, 4, 142, 50, 14),
        dlg::AutoCheckBox(L"所有周期", D::kAllPeriods, 60, 144, 60, 10, WS_TABSTOP),
        dlg::DefPushButton(L"确定", IDOK, 134, 142, 48, 14),
        dlg::PushButton(L"取消", IDCANCEL, 188, 142, 48, 14),
    };
    RegisterDialogTemplate(t);
}

void RegisterFunctions()
{
    using D = CTAFuncSetDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"插入函数";
    t.cx = 330;
    t.cy = 200;
    // LVS_SHOWSELALWAYS keeps the chosen row marked in one list while the focus is in the other,
    // and LVS_SINGLESEL allows one chosen row per list.
    constexpr DWORD kList = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    t.items = {
        dlg::Control(L"", D::kCategories, WC_LISTVIEW, kList, 4, 4, 100, 172),
        dlg::Control(L"", D::kFunctions, WC_LISTVIEW, kList, 108, 4, 218, 110),
        dlg::Control(L"", D::kHelp, RICHEDIT_CLASS, kMultiLine | ES_READONLY, 108, 118, 218, 58),
        dlg::DefPushButton(L"确定", IDOK, 226, 182, 48, 14),
        dlg::PushButton(L"取消", IDCANCEL, 278, 182, 48, 14),
    };
    RegisterDialogTemplate(t);
}

}  // namespace

void RegisterFormulaDialogTemplates()
{
    // Callers may come here repeatedly and from several threads: one runs the registrations and
    // the others wait for it to finish. If a registration throws, the flag stays unset and the
    // next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterEditor();
        RegisterPanel();
        RegisterExplain();
        RegisterParams();
        RegisterFunctions();
    });
}
