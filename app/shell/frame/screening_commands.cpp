#include "app/shell/frame/screening_commands.h"

#include "app/alerts/yun_plan_sel_dlg.h"
#include "app/alerts/yun_sel_symbol_dlg.h"

namespace velmor {

bool RunScreeningCommand(CWnd* frame, UINT id)
{
    switch (id) {
    case 1110: {
        CYunSelSymbolDlg dialog(frame, nullptr);
        dialog.DoModal();
        return true;
    }
    case 1111: {
        CYunPlanSelDlg dialog(frame, nullptr);
        dialog.DoModal();
        return true;
    }
    default: return false;
    }
}

}  // namespace velmor
