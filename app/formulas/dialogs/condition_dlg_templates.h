// The dialog resources of the condition and settings dialogs, as tables: the add-condition
// dialog (146), the period settings (169), the cost settings (179) and their page (180).
// Registered once, by the first dialog that needs them.
#pragma once

void RegisterConditionDialogTemplates();
