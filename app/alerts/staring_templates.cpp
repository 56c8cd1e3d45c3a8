/*
 * Describes the monitor's three dialogs in code, namely the main window, its overview and its
 * settings, and registers them as templates. The dialogs refer to a template and its controls by
 * the ids in staring_ids, so an id changed here must change for them too. Registration has to come
 * before a dialog is created from its template.
 */
#include "app/alerts/staring_plate_ids.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

void RegisterStaringTemplates()
{
    static std::once_flag once;
    // Later calls return at once, so each dialog may call this without asking who was first; a
    // call made at the same time waits until the templates are registered.
    std::call_once(once, [] {
        using namespace staring_ids;
        DialogTemplate plate;
        plate.id = kPlateTemplate;
        plate.caption = L"盯盘精灵";
        plate.cx = 400;
        plate.cy = 260;
        plate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        // A tool window has a narrow caption and no taskbar button of its own.
        plate.ex_style = WS_EX_TOOLWINDOW;
        // The list is LVS_OWNERDATA: it stores no rows but asks its parent for the text of each
        // cell it draws, so the parent must set the item count and answer those requests. It ends
        // at 16 + 220 = 236, just above the buttons at 240.
        plate.items = {
            dlg::Control(L"", kTabs, WC_TABCONTROL, WS_TABSTOP, 0, 0, 400, 16),
            dlg::Control(L"", kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0, 16,
                         400, 220),
            dlg::PushButton(L"总览", kOverview, 190, 240, 60, 14),
            dlg::PushButton(L"设置", kSettings, 260, 240, 60, 14),
            dlg::PushButton(L"导出", kExport, 330, 240, 60, 14),
        };
        RegisterDialogTemplate(plate);

        DialogTemplate overview;
        overview.id = kOverviewTemplate;
        overview.caption = L"盯盘精灵总览";
        overview.cx = 420;
        overview.cy = 280;
        overview.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        overview.ex_style = WS_EX_TOOLWINDOW;
        // Only the symbol list is LVS_OWNERDATA; the signal list keeps its own rows. The right
        // list and the close button both end at 416, which leaves a margin of 4 in the width of
        // 420.
        overview.items = {
            dlg::LText(L"信号指标", -1, 4, 2, 200, 10),
            dlg::Control(L"", kOverviewSignals, WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                         4, 14, 200, 240),
            dlg::LText(L"品种列表", -1, 212, 2, 200, 10),
            dlg::Control(L"", kOverviewSymbols, WC_LISTVIEW,
                         LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 212, 14, 204,
                         240),
            dlg::PushButton(L"关闭", kClose, 356, 260, 60, 14),
        };
        RegisterDialogTemplate(overview);

        DialogTemplate settings;
        settings.id = kSetTemplate;
        settings.caption = L"盯盘精灵设置";
        settings.cx = 400;
        settings.cy = 300;
        settings.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
        // Boxes 1132 and 1133 share one position because the settings dialog hides 1132; showing
        // it again needs a place of its own. The ids 1132 to 1138 are repeated in that dialog's
        // period table. Buttons 1 and 2 are the standard IDOK and IDCANCEL, which also answer
        // Enter and Esc.
        settings.items = {
            dlg::LText(L"盯盘范围", -1, 4, 2, 180, 10),
            dlg::Control(L"", kSetTree, WC_TREEVIEW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP, 4, 14,
                         180, 230),
            dlg::LText(L"盯盘指标", -1, 192, 2, 200, 10),
            dlg::Control(L"", kSetSignals, L"LISTBOX",
                         LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 192, 14, 200, 150),
            dlg::AutoCheckBox(L"全选", kSelectAll, 192, 168, 60, 12),
            dlg::LText(L"时间周期", -1, 192, 184, 200, 10),
            dlg::AutoCheckBox(L"1分", 1132, 192, 196, 40, 12, WS_TABSTOP),
            dlg::AutoCheckBox(L"5分", 1133, 192, 196, 40, 12),
            dlg::AutoCheckBox(L"15分", 1134, 236, 196, 40, 12),
            dlg::AutoCheckBox(L"30分", 1135, 280, 196, 40, 12),
            dlg::AutoCheckBox(L"60分", 1136, 324, 196, 40, 12),
            dlg::AutoCheckBox(L"日", 1137, 192, 212, 40, 12),
            dlg::AutoCheckBox(L"周", 1138, 236, 212, 40, 12),
            dlg::LText(L"刷新", -1, 192, 228, 200, 10),
            dlg::AutoCheckBox(L"新记录自动刷新列表", kAutoRefresh, 192, 240, 200, 12),
            dlg::DefPushButton(L"确定", 1, 270, 278, 60, 14),
            dlg::PushButton(L"取消", 2, 334, 278, 60, 14),
        };
        RegisterDialogTemplate(settings);
    });
}
