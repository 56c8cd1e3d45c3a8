/*
 * Builds the templates of four dialogs in memory and hands each to RegisterDialogTemplate under
 * the id its dialog class declares. Each builder takes its control ids from that class, so the
 * table and the handlers that look controls up share the same constants. The one exported function
 * runs the builders behind a once flag. The cost and period dialogs call it from their
 * constructors, because a template has to be registered before a window can be created from it.
 */
#include "app/formulas/dialogs/condition_dlg_templates.h"

#include "app/formulas/dialogs/add_sel_study_dlg.h"
#include "app/formulas/dialogs/cost_set_dlg.h"
#include "app/formulas/dialogs/cycle_config_dlg.h"
#include "app/formulas/dialogs/dlg_template_parts.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

namespace {

using dlg_parts::DropList;
using dlg_parts::Place;

constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The operator box and value edit start at the same corner (164, 18) as the grid's place, so a
// field condition and a formula condition use the same area and only one set of controls may be
// visible at a time.
void RegisterAddCondition()
{
    using D = CAddSelStucyDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"添加选股指标";
    t.cx = 385;
    t.cy = 263;
    t.items = {
        dlg::Control(L"", D::kTree, WC_TREEVIEW,
                     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 6, 150, 250),
        dlg::LText(L"参数设置", IDC_STATIC, 164, 6, 60, 10),
        Place(D::kGridPlace, 164, 18, 214, 92),
        dlg::ComboBox(D::kOperator, 164, 18, 60, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        dlg::EditText(D::kValue, 230, 18, 80, 12, kEdit),
        dlg::LText(L"匹配", D::kMatchLabel, 164, 118, 24, 10),
        DropList(D::kMatch, 190, 116, 80),
        dlg::LText(L"周期", D::kPeriodLabel, 276, 118, 24, 10),
        DropList(D::kPeriod, 302, 116, 76),
        Place(D::kThumbPlace, 164, 136, 214, 98),
        dlg::PushButton(L"打开", D::kOpen, 164, 242, 50, 14),
        dlg::DefPushButton(L"确定", IDOK, 274, 242, 50, 14),
        dlg::PushButton(L"取消", IDCANCEL, 328, 242, 50, 14),
    };
    RegisterDialogTemplate(t);
}

// The radio ids are consecutive (1117, 1118), which CheckRadioButton needs, as it clears a range
// of ids. WS_GROUP on the first starts the group.
void RegisterCostSettings()
{
    using D = CCostSetDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"成本分布设置";
    t.cx = 227;
    t.cy = 158;
    t.items = {
        dlg::GroupBox(L"成本算法", IDC_STATIC, 6, 4, 215, 28),
        dlg::RadioButton(L"平均分布", D::kAverage, 16, 16, 70, 10, WS_GROUP | WS_TABSTOP),
        dlg::RadioButton(L"三角形分布", D::kTriangle, 110, 16, 70, 10),
        dlg::LText(L"历史换手衰减系数", IDC_STATIC, 8, 40, 70, 10),
        dlg::EditText(D::kRatio, 82, 38, 50, 12, kEdit),
        dlg::Control(L"", D::kTabs, WC_TABCONTROL, WS_TABSTOP, 6, 54, 215, 80),
        dlg::DefPushButton(L"确定", IDOK, 116, 140, 50, 14),
        dlg::PushButton(L"取消", IDCANCEL, 171, 140, 50, 14),
    };
    RegisterDialogTemplate(t);
}

void RegisterCostPage()
{
    using D = CCostPageDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.cx = 147;
    t.cy = 78;
    // The page lives inside the tab control, so it is a child with no caption or OK and Cancel
    // buttons of its own; DS_CONTROL makes it behave as part of the dialog around it.
    t.style = WS_CHILD | DS_SETFONT | DS_CONTROL;
    t.items = {
        dlg::ListBox(D::kList, 4, 4, 90, 70, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::EditText(D::kNumber, 100, 4, 43, 12, ES_NUMBER | kEdit),
        dlg::PushButton(L"加入", D::kAdd, 100, 22, 43, 14),
        dlg::PushButton(L"删除", D::kDelete, 100, 40, 43, 14),
    };
    RegisterDialogTemplate(t);
}

// The multiple's edit has no ES_NUMBER, so other characters can reach the dialog, whose own
// parsing rejects them with a message.
void RegisterCycleConfig()
{
    using D = CCycleConfigDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"周期设置";
    t.cx = 335;
    t.cy = 193;
    t.items = {
        dlg::Control(L"", D::kList, WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 6, 190,
                     160),
        dlg::LText(L"您可以在操作区定义多个新周期，如5日线、20分钟线等，或者修改周期设置和名称。", IDC_STATIC, 204, 6, 125, 34),
        dlg::LText(L"基本分析周期", IDC_STATIC, 204, 48, 56, 10),
        // Offers its two bases only: a typed base would leave the period's history type undefined.
        DropList(D::kBase, 262, 46, 67),
        dlg::LText(L"分析周期倍数", IDC_STATIC, 204, 66, 56, 10),
        dlg::EditText(D::kTimes, 262, 64, 67, 12, kEdit),
        dlg::LText(L"分析周期名称", IDC_STATIC, 204, 84, 56, 10),
        dlg::EditText(D::kName, 262, 82, 67, 12, kEdit),
        dlg::PushButton(L"增加周期", D::kAdd, 204, 104, 60, 14),
        dlg::PushButton(L"删除周期", D::kDelete, 269, 104, 60, 14),
        dlg::Control(L"", IDC_STATIC, L"Static", SS_ETCHEDHORZ, 6, 170, 323, 1),
        dlg::DefPushButton(L"确定", IDOK, 224, 174, 50, 14),
        dlg::PushButton(L"取消", IDCANCEL, 279, 174, 50, 14),
    };
    RegisterDialogTemplate(t);
}

}  // namespace

void RegisterConditionDialogTemplates()
{
    static std::once_flag once;
    // Later calls return at once, and a call from another thread waits until the first has
    // finished registering.
    std::call_once(once, [] {
        RegisterAddCondition();
        RegisterCostSettings();
        RegisterCostPage();
        RegisterCycleConfig();
    });
}
