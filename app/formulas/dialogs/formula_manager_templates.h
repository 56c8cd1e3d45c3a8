// The dialog resources of the formula management dialogs, as tables: the indicator picker
// (135), the formula manager (144) and the import and export dialog (165). Registered once, by
// the first dialog that needs them.
#pragma once

void RegisterFormulaManagerTemplates();
