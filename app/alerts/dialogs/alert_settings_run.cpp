#include "app/alerts/dialogs/alert_settings_run.h"

#include "app/alerts/dialogs/alert_combo_page.h"
#include "app/alerts/dialogs/alert_formula_page.h"
#include "app/alerts/dialogs/alert_set_page.h"
#include "app/alerts/dialogs/alert_symbol_page.h"
#include "app/alerts/tas_alerter.h"
#include "app/shell/xmessage.h"
#include "platform/winui/app.h"

namespace {

constexpr unsigned long kAlertWindowCommand = 1104;

int Ask(CWnd* parent, const wchar_t* text)
{
    return parent ? parent->MessageBox(text, L"启动预警系统", MB_OKCANCEL) : AfxMessageBox(text, MB_OKCANCEL);
}

// A started engine whose setting shows the alert window on hits has the main frame make that
// window: only the window takes the hits from the engine's queue.
void Start(TAS_Alerter& alerter)
{
    if (!alerter.Start()) return;
    const std::shared_ptr<TAS_Setting> setting = alerter.GetSetting();
    if (setting && setting->S == 1) XMsgSender(AfxGetMainWnd()).PostCommand(kAlertWindowCommand);
}

}  // namespace

void AskToStartAlerter(CWnd* parent, TAS_Alerter& alerter, bool was_running)
{
    if (was_running) {
        if (Ask(parent, L"重新启动预警系统进行运算吗？") == IDOK) alerter.ClearAlerts();
        Start(alerter);
        return;
    }
    if (Ask(parent, L"预警系统还未启动，你是否启动预警系统？") == IDOK) Start(alerter);
}

int RunAlertSettingsSheet(CWnd* parent, TAS_Alerter& alerter, bool with_combos)
{
    const bool was_running = alerter.IsRunning();
    alerter.Stop();
    CAlertSymbolDlg symbols(alerter);
    CAlertFormulaDlg formulas(alerter);
    CAlertComboDlg combos(alerter);
    CAlertSetDlg setting(alerter);
    CPropertySheet sheet(L"条件预警设置", parent);
    sheet.AddPage(&symbols);
    sheet.AddPage(&formulas);
    if (with_combos) sheet.AddPage(&combos);
    sheet.AddPage(&setting);
    const int result = static_cast<int>(sheet.DoModal());
    if (result == IDOK) {
        alerter.Save();
        AskToStartAlerter(parent, alerter, was_running);
        return result;
    }
    // The pages edited the engine in place: the files hold what was there before.
    alerter.Load();
    if (was_running) Start(alerter);
    return result;
}
