// The resource tables of the back-test windows.
#pragma once

void RegisterBacktestDialogTemplates();
