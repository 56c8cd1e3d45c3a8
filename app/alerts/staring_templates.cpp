#include "app/alerts/staring_plate_ids.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

void RegisterStaringTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace staring_ids;
        DialogTemplate plate;
        plate.id = kPlateTemplate;
        plate.caption = L"盯盘精灵";
        plate.cx = 400;
        plate.cy = 260;
        plate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        plate.ex_style = WS_EX_TOOLWINDOW;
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
    });
}
