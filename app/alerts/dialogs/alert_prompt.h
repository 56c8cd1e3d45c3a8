// The views' "设置预警" (command 1103): the current symbol's price alert in the price dialog,
// written to the engine, saved, and the engine (re)started on the user's word.
#pragma once

#include "base/symbol_info.h"

class CWnd;
class TAS_Alerter;

// True when the user confirmed the alert and the engine holds it.
bool PromptPriceAlert(CWnd* parent, TAS_Alerter& alerter, const symbol_info& symbol);

// Fills the views' seams that the alert dialogs answer. Once at start-up.
void InstallAlertDialogs();
