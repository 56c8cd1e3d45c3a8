// The dialog resources of the indicator bar settings (177), the output-line show/hide dialog
// (168), the show/hide scheme manager (187) and the indicator template manager (160), as tables.
// Registered once, by the first of these dialogs that is built.
#pragma once

void RegisterStudyBarDialogTemplates();
