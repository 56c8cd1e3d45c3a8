/*
 * Builds the settings windows and runs them modally; each function returns what DoModal gave.
 * Pages and sheets are local objects, so they live only as long as the call.
 */
#include "app/config/pages/settings_sheets.h"

#include "app/config/pages/options_pages.h"
#include "app/config/pages/page_backup.h"
#include "app/config/pages/page_color_set.h"
#include "app/config/pages/page_mult_monitor.h"
#include "app/config/pages/page_shortcut_key.h"
#include "app/config/pages/trade_program.h"

namespace velmor {

INT_PTR ShowOptionsSheet(CWnd* frame)
{
    // The pages are declared before the sheet, which is given pointers to them, so they are
    // destroyed after it. The order of the AddPage calls is the order of the tabs.
    CPageColorSet colors(frame);
    CPageTA ta(frame);
    CPageMin min(frame);
    CPageInterface multi(frame);
    CPageShortcutKey keys(frame);
    CPageTrade trade(frame);
    CPageOther other(frame);
    CPropertySheet sheet(L"选项", frame);
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&colors, &ta, &min, &multi, &keys, &trade, &other})
        sheet.AddPage(page);
    return sheet.DoModal();
}

INT_PTR ShowSettingsSheet(CWnd* parent)
{
    CPageMultMonitor monitors;
    CPropertySheet sheet(L"设置", parent);
    sheet.AddPage(&monitors);
    return sheet.DoModal();
}

INT_PTR ShowBackupDialog(CWnd* parent)
{
    CPageBackup dialog(parent);
    return dialog.DoModal();
}

}  // namespace velmor
