/*
 * Builds the progress window's table in code, with a status line, a bar and a stop button, and
 * registers it under CProgressDlg's template id.
 */
#include "app/backtest/backtest_dlg_templates.h"

#include "app/backtest/progress_dlg.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

namespace {
void RegisterProgress()
{
    using D = CProgressDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.cx = 220;
    t.cy = 56;
    t.style = WS_POPUP | WS_BORDER | DS_MODALFRAME | DS_SETFONT;
    t.items = {
        dlg::LText(L"计算中...", D::kStatus, 8, 8, 204, 10),
        dlg::Control(L"", D::kBar, PROGRESS_CLASS, WS_BORDER, 8, 20, 204, 10),
        dlg::PushButton(L"停止", D::kStop, 86, 36, 48, 14),
    };
    RegisterDialogTemplate(t);
}
}  // namespace

void RegisterBacktestDialogTemplates()
{
    // Repeated calls, even from several threads, register the table once.
    static std::once_flag once;
    std::call_once(once, [] { RegisterProgress(); });
}
