// The operations behind the K-line view's indicator bar dialogs: each opens its dialog modally,
// stores what the user confirmed and answers whether he did.
#pragma once

#include "app/formulas/templates/template_manager.h"

#include <string>

class CWnd;

// "设置指标" (all formulas): the user's buttons of the formula bar, saved on OK.
bool EditStudyBarButtons(CWnd* parent);
// The display settings of one formula: its hidden output lines, stored and saved on OK.
bool EditOutputDisplay(const std::string& formula, CWnd* parent);
// The formula's show/hide schemes, replaced and saved on OK.
bool ManageShowSchemes(const std::string& formula, CWnd* parent);
// The template manager; true with `chosen` set when the user opened a template that exists.
bool ChooseTemplate(CWnd* parent, TAF_TemplatePtr& chosen);
