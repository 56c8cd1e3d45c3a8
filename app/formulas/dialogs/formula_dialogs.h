// The operations behind the formula dialogs' OK, for the commands of the chart views: one call
// each opens its dialog modally and answers whether the user confirmed it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CWnd;

// The editor for the formula `name` (an unknown name: a new formula). On OK the keyboard
// wizard's formula items are rebuilt and the user formulas written; `saved_name` gets the name
// the formula now has (it differs after a rename or "另存为"). `target` gets the formula-changed
// message when an existing formula was changed.
bool EditFormulaDialog(const std::string& name, CWnd* target, CWnd* parent, std::string& saved_name);
// The read-only usage explanation of the formula; false when the store has no such formula.
bool ShowFormulaExplanation(const std::string& name, CWnd* parent);
// The parameter dialog for one use (`usage`, `set_id`) of the formula, starting from `values`;
// with `save` the values are stored in the formula store. On OK `values` holds the new values.
bool EditFormulaParamsDialog(const std::string& name, uint32_t usage, uint16_t set_id, bool save, std::vector<double>& values,
                             CWnd* parent);
// The indicator picker in one of its modes (CSelectStudyDlg); true on OK with a formula chosen,
// `name` then holds its name (code page 936) and `period` the chosen period.
bool ChooseStudyDialog(int mode, CWnd* parent, std::string& name, unsigned short& period);
// The formula manager, modal; previews and change messages go to `target`.
void RunFormulaManager(CWnd* target, CWnd* parent);
