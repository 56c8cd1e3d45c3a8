// The alert settings sheet ("条件预警设置") as its callers run it: the engine stops while the
// sheet is open; OK saves the engine's files and asks to (re)start it, Cancel reads the files
// again so that every edit of the pages is dropped.
#pragma once

#include "platform/win/cstring.h"

class CWnd;
class TAS_Alerter;

// With `with_combos` the sheet also shows the combinations page (the main frame's sheet); the
// alert window's sheet has no combinations page. Answers the sheet's end code.
int RunAlertSettingsSheet(CWnd* parent, TAS_Alerter& alerter, bool with_combos);

// After a saved change: asks to restart a running engine (OK also lets fired alerts fire again)
// or to start a stopped one. `was_running` is whether it ran before the change.
void AskToStartAlerter(CWnd* parent, TAS_Alerter& alerter, bool was_running);
