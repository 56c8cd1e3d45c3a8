#include "app/alerts/dialogs/alert_prompt.h"

#include "app/alerts/dialogs/alert_price_dlg.h"
#include "app/alerts/dialogs/alert_settings_run.h"
#include "app/pages/base_view.h"
#include "app/pages/view_dialogs.h"
#include "app/shell/symbol_manager.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

bool PromptPriceAlert(CWnd* parent, TAS_Alerter& alerter, const symbol_info& symbol)
{
    TAS_AlertSymbolPtr current;
    const bool watched = alerter.FindSymbol(symbol, current) && current;
    // The dialog edits a copy: the engine's entry is only ever replaced whole, under its lock.
    TAS_AlertSymbol record;
    if (watched) {
        record = *current;
    } else {
        record.symbol = symbol;
        record.name = GetSymbolNameEx(symbol);
        record.digits = QuoApi::GetSymbolPriceDigit(symbol);
    }
    CAlertPriceDlg dialog(&record, parent);
    if (dialog.DoModal() != IDOK) return false;
    if (!watched) {
        TAS_AlertSymbolPtr added;
        if (!alerter.AddSymbol(symbol, added)) {
            // A full list takes no more symbols: nothing is saved or started for this one.
            if (parent) parent->MessageBox(L"预警股票已达上限，无法添加该股票！");
            else AfxMessageBox(L"预警股票已达上限，无法添加该股票！");
            return false;
        }
    }
    if (!alerter.SetSymbolLimits(record)) return false;
    alerter.Save();
    AskToStartAlerter(parent, alerter, alerter.IsRunning());
    return true;
}

void InstallAlertDialogs()
{
    GetViewDialogs().startAlert = [](CBaseView& view, const symbol_info& symbol) {
        return PromptPriceAlert(&view, boost::serialization::singleton<TAS_Alerter>::get_mutable_instance(), symbol);
    };
}
