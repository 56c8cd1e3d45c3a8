// The dialog resources of the formula editor and its dialogs, as tables: the editor (140), its
// property panel (141), the explanation (142), the parameter dialog (143) and the insert-function
// dialog (178). Registered once, by the first dialog that needs them.
#pragma once

void RegisterFormulaDialogTemplates();
