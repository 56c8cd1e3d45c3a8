// The frame's commands that open the settings windows and start the outside trading program.
#include "app/config/pages/settings_sheets.h"
#include "app/config/pages/trade_program.h"
#include "app/shell/frame/main_frame.h"

bool CMainFrame::RunSettingsCommand(UINT id)
{
    switch (id) {
        case 1014: velmor::ShowOptionsSheet(this); return true;
        case 1021: velmor::ShowBackupDialog(this); return true;
        case 1133: velmor::ShowSettingsSheet(this); return true;
        case 1020: velmor::RunTradeProgram(this); return true;
        default: return false;
    }
}
